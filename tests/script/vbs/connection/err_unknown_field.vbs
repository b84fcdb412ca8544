' A field name the query does not have
Dim rs
Set rs = connection.Execute("select name from people")
WScript.Echo rs("nme")
' expect error: 3265 Item cannot be found in the collection corresponding to the requested name or ordinal.
' expect error line: 4
