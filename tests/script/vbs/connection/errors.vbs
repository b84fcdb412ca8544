' Errors a script can trap, with ADO's numbers and sources
Dim rs
On Error Resume Next
Set rs = connection.Execute("select * from no_such_table")
WScript.Echo Err.Number, Err.Description, Err.Source
' expect: -2147217900 no such table: no_such_table ADODB.Connection
Err.Clear
Set rs = connection.Execute("select name from people")
WScript.Echo rs("surname")
WScript.Echo Err.Number, Err.Source
' expect: 3265 ADODB.Fields
Err.Clear
WScript.Echo rs(7)
WScript.Echo Err.Number
' expect: 3265
Err.Clear
rs.MoveLast : rs.MoveNext : rs.MoveNext
WScript.Echo Err.Number, Err.Source
' expect: 3021 ADODB.Recordset
Err.Clear
rs("name") = "x"
WScript.Echo Err.Number
' expect: 3251
Err.Clear
rs.AddNew
WScript.Echo Err.Number
' expect: 3251
Err.Clear
rs.Close
WScript.Echo rs.EOF
WScript.Echo Err.Number, Err.Description
' expect: 3704 Operation is not allowed when the object is closed.
Err.Clear
rs.Close
WScript.Echo Err.Number
' expect: 3704
Err.Clear
connection.Execute ""
WScript.Echo Err.Number
' expect: -2147217908
Err.Clear
connection.Execute "select ?"
WScript.Echo Err.Number, Err.Description
' expect: -2147217904 No value given for one or more required parameters.
Err.Clear
connection.Bogus
WScript.Echo Err.Number
' expect: 438
