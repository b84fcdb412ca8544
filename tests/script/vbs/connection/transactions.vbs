' BeginTrans / CommitTrans / RollbackTrans, nested, and through the global members
Dim rs, level
Function Total()
    Total = connection.Execute("select count(*) from log")(0)
End Function
level = connection.BeginTrans
connection.Execute "insert into log (msg) values ('kept')"
connection.CommitTrans
WScript.Echo level, Total()
' expect: 1 1
level = BeginTrans()
connection.Execute "insert into log (msg) values ('undone')"
WScript.Echo level, Total()
' expect: 1 2
RollbackTrans
WScript.Echo Total()
' expect: 1
' Nested: the inner rollback undoes only its own part
connection.BeginTrans
connection.Execute "insert into log (msg) values ('outer')"
level = connection.BeginTrans
connection.Execute "insert into log (msg) values ('inner')"
connection.RollbackTrans
connection.CommitTrans
WScript.Echo level, Total()
' expect: 2 2
Set rs = connection.Execute("select msg from log order by id")
Do Until rs.EOF : WScript.Echo rs("msg") : rs.MoveNext : Loop
' expect: kept
' expect: outer
' No transaction left to end
On Error Resume Next
connection.CommitTrans
WScript.Echo Err.Number, Err.Description, Err.Source
' expect: -2147168242 No transaction is active. ADODB.Connection
Err.Clear
connection.RollbackTrans
WScript.Echo Err.Number
' expect: -2147168242
