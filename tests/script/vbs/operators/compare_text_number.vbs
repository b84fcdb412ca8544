' A text compared with a number: the outcome depends on how the operands are written.
' (WScript.Echo writes Booleans as -1 and 0.)
' A numeric or date literal reads the text as a number:
s = "42" : z = "0"
WScript.Echo s = 42, "10" < 100, z < 30, z > 30, 30 > z, "&hff" = 255, " 5" = 5, "1e2" = 100
' expect: -1 -1 -1 0 -1 -1 -1 -1
' A text literal against a computed number or a Boolean compares texts:
n5 = 5 : n10 = 10
WScript.Echo "5" = CInt(5), "010" = n10, "abc" = n5, "10" > CDbl(5), "True" = True, "1" = True, "abc" = -5
' expect: -1 0 0 0 -1 0 0
' Neither written as a literal: the text is the greater.
t = "5" : b = True : e = ""
WScript.Echo t = n5, t > n5, t < n5, t > b, e > n5, Len("ab") < Space(3)
' expect: 0 -1 0 -1 -1 -1
' A constant is not a literal.
Const FIVE = 5
WScript.Echo "abc" = FIVE
' expect: 0
' A literal number against a text that is no number: Type mismatch, catchable.
On Error Resume Next
x = ("abc" = 5) : WScript.Echo Err.Number : Err.Clear
x = ("" > 0) : WScript.Echo Err.Number : Err.Clear
x = ("abc" = #1/15/2024#) : WScript.Echo Err.Number : Err.Clear
' expect: 13
' expect: 13
' expect: 13
