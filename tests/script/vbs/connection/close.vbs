' Closing the program's connection is refused; the connection goes on working
On Error Resume Next
connection.Close
WScript.Echo Err.Number, Err.Source
' expect: 3219 ADODB.Connection
WScript.Echo Err.Description
' expect: Соединение программы с базой данных нельзя закрыть из скрипта.
Err.Clear
Close
WScript.Echo Err.Number
' expect: 3219
On Error GoTo 0
WScript.Echo connection.State, connection.Execute("select count(*) from people")(0)
' expect: 1 3
