' Execute inside a procedure: Dim makes a local of the procedure, names it has stay as they are.
Option Explicit
Sub Inside
  Dim kept : kept = 1
  Execute "Dim made : made = 20 : Dim kept"
  Execute "Dim arr(2) : arr(2) = 7"
  WScript.Echo made, kept, arr(2)
End Sub
Inside
' expect: 20 1 7
' Eval of a non-text is the value; Execute and GetRef want texts; incomplete code is a syntax error.
Dim r
Class Valued
  Public Default Property Get V : V = "value" : End Property
End Class
WScript.Echo Eval(123), IsNull(Eval(Null)), Eval(New Valued)
' expect: 123 -1 value
On Error Resume Next
Execute 42 : WScript.Echo Err.Number : Err.Clear
Set r = GetRef(Empty) : WScript.Echo Err.Number : Err.Clear
r = Eval("1 + ") : WScript.Echo Err.Number, Err.Description : Err.Clear
Execute "x = " : WScript.Echo Err.Number : Err.Clear
' expect: 13
' expect: 13
' expect: 1002 Syntax error
' expect: 1002
' A variable used as a statement: an object's default member runs, a plain value cannot.
Dim v : v = 5
v : WScript.Echo Err.Number : Err.Clear
' expect: 13
