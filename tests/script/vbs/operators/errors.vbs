' Run-time errors of operators, caught with On Error Resume Next
On Error Resume Next
x = 1 / 0 : WScript.Echo Err.Number, Err.Description : Err.Clear
' expect: 11 Division by zero
x = 0 / 0 : WScript.Echo Err.Number, Err.Description : Err.Clear
' expect: 6 Overflow
x = 5 Mod 0 : WScript.Echo Err.Number : Err.Clear
' expect: 11
x = "a" + 1 : WScript.Echo Err.Number, Err.Description : Err.Clear
' expect: 13 Type mismatch
x = 1E+308 * 10 : WScript.Echo Err.Number : Err.Clear
' expect: 6
x = 2147483647 \ 1 + 2147483647 \ 1 : WScript.Echo Err.Number, x : Err.Clear
' expect: 0 4294967294
x = (-8) ^ 0.5 : WScript.Echo Err.Number : Err.Clear
' expect: 5
x = Array(1) + 1 : WScript.Echo Err.Number : Err.Clear
' expect: 13
x = Nothing Is 1 : WScript.Echo Err.Number, Err.Description : Err.Clear
' expect: 424 Object required
