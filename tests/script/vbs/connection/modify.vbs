' Statements that change data: RecordsAffected, the recordset they give back, texts with quotes
Dim rs, n
Set rs = connection.Execute("update people set city = 'Тверь' where city is not null", n)
WScript.Echo n, TypeName(n), rs.State, TypeName(rs)
' expect: 2 Long 0 Recordset
connection.Execute "insert into log (msg) values ('it''s ""quoted""')", n
WScript.Echo n
' expect: 1
connection.Execute "delete from people where id > 100", n
WScript.Echo n
' expect: 0
' A query affects nothing
Set rs = connection.Execute("select * from people", n)
WScript.Echo n
' expect: -1
' One statement per call, as an ADO provider runs them
Dim total
connection.Execute "insert into log (msg) values ('a');", n : total = n
connection.Execute "insert into log (msg) values ('b') -- the second", n : total = total + n
connection.Execute "update log set msg = msg || '!'", n : total = total + n
WScript.Echo total
' expect: 5
' adExecuteNoRecords gives no recordset at all
Set rs = connection.Execute("delete from log where msg = 'a!'", n, 129)
WScript.Echo rs Is Nothing, n
' expect: -1 1
Set rs = connection.Execute("select msg from log order by id")
Do Until rs.EOF : WScript.Echo rs("msg") : rs.MoveNext : Loop
' expect: it's "quoted"!
' expect: b!
' Tables made by a script get the program's type mapping: a date column reads back as a Date
connection.Execute "-- one row a day" & vbLf & "create table visits (day datetime, note memo)"
connection.Execute "insert into visits values ('2003-01-02', '0012')"
Set rs = connection.Execute("select * from visits")
WScript.Echo TypeName(rs("day").Value), Month(rs("day")), rs("note")
' expect: Date 1 0012
' Global members: the connection's members without its name
connection.Execute "update people set salary = salary + 1", n
WScript.Echo State, n
' expect: 1 3
' RecordsAffected reaches locals and ByRef parameters; a constant passed there stays as it is
Const fixed = 5
Sub CountRows(ByRef total)
    Dim changed
    connection.Execute "update log set msg = msg", changed
    connection.Execute "update log set msg = msg", fixed
    connection.Execute "update people set name = name where id = 1", total
    total = total + changed * 10
End Sub
Dim result
CountRows result
WScript.Echo result, fixed
' expect: 21 5
