' A statement the database refuses: a run-time error carrying the database's message
Dim rs
Set rs = connection.Execute("selec * from people")
' expect error: -2147217900 near "selec": syntax error
' expect error line: 3
