' Reading rows: the loop scripts use, fields by name and by index, the Fields collection
Dim rs, f, names
Set rs = connection.Execute("select id, name, city from people order by id")
WScript.Echo TypeName(rs), rs.State, rs.RecordCount, rs.BOF, rs.EOF
' expect: Recordset 1 3 0 0
Do While Not rs.EOF
    WScript.Echo rs("id") & "|" & rs("NAME") & "|" & rs(2) & "|" & rs.Fields("city").Value & "|" & rs("id").Value
    rs.MoveNext
Loop
' expect: 1|Иванов Пётр|Москва|Москва|1
' expect: 2|Smith John|London|London|2
' expect: 3|Петрова Анна|||3
WScript.Echo rs.BOF, rs.EOF, rs.RecordCount
' expect: 0 -1 3

' Fields: Count, Item by index and name, the default member, For Each, Name and Value
rs.MoveFirst
WScript.Echo rs.Fields.Count, rs.Fields(0).Name, rs.Fields(0).Value, rs.Fields.Item(1).Name, rs.Fields.Item("Name").Value
' expect: 3 id 1 name Иванов Пётр
For Each f In rs.Fields
    names = names & f.Name & "=" & f & ";"
Next
WScript.Echo names
' expect: id=1;name=Иванов Пётр;city=Москва;
' A Field object follows the current record, as in ADO
Set f = rs("name")
rs.MoveNext
WScript.Echo f.Value, f Is rs("name"), TypeName(f)
' expect: Smith John -1 Field

' Moving both ways
rs.MoveLast : WScript.Echo rs(0), rs.AbsolutePosition
' expect: 3 3
rs.MovePrevious : WScript.Echo rs(0)
' expect: 2
rs.MoveFirst : rs.MovePrevious : WScript.Echo rs.BOF, rs.EOF, rs.AbsolutePosition
' expect: -1 0 -2
rs.MoveNext : rs.Move 2 : WScript.Echo rs(0)
' expect: 3
rs.Close
WScript.Echo rs.State
' expect: 0

' An empty result is at BOF and EOF at once
Set rs = connection.Execute("select * from people where id < 0")
WScript.Echo rs.BOF, rs.EOF, rs.RecordCount, rs.Fields.Count
' expect: -1 -1 0 7

' The statement's own text in Cyrillic, and Unicode-aware upper/like
Set rs = connection.Execute("select count(*) as n from people where upper(name) like 'ПЕТРОВА%' or name = 'Иванов Пётр'")
WScript.Echo rs("n")
' expect: 2

' GetRows: fields by rows
Dim rows
Set rs = connection.Execute("select id, name from people order by id")
rows = rs.GetRows
WScript.Echo UBound(rows, 1), UBound(rows, 2), rows(1, 2), rs.EOF
' expect: 1 2 Петрова Анна -1
