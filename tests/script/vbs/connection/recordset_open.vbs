' CreateObject("ADODB.Recordset") and Open
Dim rs, rs2, n
Set rs = CreateObject("ADODB.Recordset")
WScript.Echo TypeName(rs), rs.State, rs.ActiveConnection Is Nothing
' expect: Recordset 0 -1
rs.Open "select name from people order by id desc", connection, 3, 1
WScript.Echo rs.State, rs.RecordCount, rs("name"), rs.ActiveConnection Is connection, rs.CursorType, rs.Source
' expect: 1 3 Петрова Анна -1 3 select name from people order by id desc
' Opening an open recordset is refused
On Error Resume Next
rs.Open "select 1"
WScript.Echo Err.Number
' expect: 3705
On Error GoTo 0
rs.Close
' Reopened through ActiveConnection and Source set beforehand
Set rs.ActiveConnection = connection
rs.Source = "select count(*) as n from people"
rs.Open
WScript.Echo rs("n")
' expect: 3
rs.Close
' A table name as the source, with adCmdTable or left to be guessed
rs.Open "people", connection, , , 2
WScript.Echo rs.Fields.Count, rs("name")
' expect: 7 Иванов Пётр
rs.Close
rs.Open "log", connection
WScript.Echo rs.RecordCount, rs.EOF
' expect: 0 -1
rs.Close
' The connection string names the program's connection
rs.Open "select 2 as two", connection.ConnectionString
WScript.Echo rs("two")
' expect: 2
rs.Close
' Without a connection the program's own is used
Set rs2 = CreateObject("ADODB.Recordset")
rs2.Open "select name from people where id = 2"
WScript.Echo rs2("name")
' expect: Smith John
' A statement without rows leaves the recordset closed
rs2.Close
rs2.Open "update people set city = 'Омск' where id = 3", connection
WScript.Echo rs2.State, connection.Execute("select city from people where id = 3")(0)
' expect: 0 Омск
' Another database cannot be reached
On Error Resume Next
rs2.Open "select 1", "Provider=Other;Data Source=/tmp/other.db"
WScript.Echo Err.Number
' expect: 3709
