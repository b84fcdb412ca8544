' A field read with no current record
Dim rs
Set rs = connection.Execute("select name from people where id = 1")
rs.MoveNext
WScript.Echo rs.EOF
' expect: -1
WScript.Echo rs("name")
' expect error: 3021 Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record.
' expect error line: 7
