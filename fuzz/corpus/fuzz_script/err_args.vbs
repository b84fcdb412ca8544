Function Two(a, b) : Two = a + b : End Function
On Error Resume Next
x = Two(1) : WScript.Echo Err.Number, Err.Description : Err.Clear
' expect: 450 Wrong number of arguments or invalid property assignment
On Error GoTo 0
WScript.Echo Two(1, 2, 3)
' expect error: 450 Wrong number of arguments or invalid property assignment: 'Two'
' expect error line: 6
