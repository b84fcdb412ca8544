' ADODB.Command with parameters: "?" and ":name" markers, arrays, CreateParameter, RecordsAffected
Dim cmd, rs, n, p
Set cmd = CreateObject("ADODB.Command")
Set cmd.ActiveConnection = connection
cmd.CommandText = "select name from people where id = ? or city = ?"
Set rs = cmd.Execute(, Array(2, "Москва"))
Do Until rs.EOF : WScript.Echo rs("name") : rs.MoveNext : Loop
' expect: Иванов Пётр
' expect: Smith John

' Parameters appended by the script, bound in order; n receives the changed row count
cmd.CommandText = "update people set salary = ? where born < ?"
cmd.Parameters.Append cmd.CreateParameter("salary", 5, 1, , 99.5)
cmd.Parameters.Append cmd.CreateParameter("born", 7, 1, , DateSerial(1979, 1, 1))
cmd.Execute n
WScript.Echo n, cmd.Parameters.Count, cmd.Parameters(1).Name, connection.Execute("select salary from people where id = 2")(0)
' expect: 1 2 born 99.5

' Named markers: one value per name, wherever it recurs; values by name or in order
Set cmd = CreateObject("ADODB.Command")
cmd.ActiveConnection = connection.ConnectionString
cmd.CommandText = "select count(*) from people where name like :pat or notes like :pat or id = :id"
WScript.Echo cmd.Parameters.Count
' expect: 0
cmd.Parameters("id") = 2
cmd.Parameters("pat").Value = "%007%"
WScript.Echo cmd.Parameters.Count, cmd.Parameters(0).Name, cmd.Execute()(0)
' expect: 2 pat 2
WScript.Echo cmd.Execute(, Array("Иван%", 0))(0)
' expect: 1
' Named parameters given by the script in another order are still matched by name
Set cmd = CreateObject("ADODB.Command")
cmd.CommandText = "insert into log (msg) values (:first || ' ' || :second)"
cmd.Parameters.Append cmd.CreateParameter("second", 202, 1, 20, "мир")
cmd.Parameters.Append cmd.CreateParameter("first", 202, 1, 20, "привет")
cmd.Execute n
WScript.Echo n, connection.Execute("select msg from log")(0)
' expect: 1 привет мир
' Typed parameters convert their values; Null binds NULL
Set cmd = CreateObject("ADODB.Command")
cmd.CommandText = "select ? + 1, ? is null, typeof(?)"
cmd.Parameters.Append cmd.CreateParameter("a", 3, 1, , "41")
cmd.Parameters.Append cmd.CreateParameter("b", 202, 1, , Null)
cmd.Parameters.Append cmd.CreateParameter("c", 5, 1, , "2.5")
Set rs = cmd.Execute
WScript.Echo rs(0), rs(1), rs(2)
' expect: 42 1 real
For Each p In cmd.Parameters : WScript.Echo p.Name, p.Type : Next
' expect: a 3
' expect: b 202
' expect: c 5
' Too few values
On Error Resume Next
cmd.Execute , Array(1)
WScript.Echo Err.Number, Err.Source
' expect: -2147217904 ADODB.Command
