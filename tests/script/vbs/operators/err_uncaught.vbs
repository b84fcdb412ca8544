WScript.Echo "before"
' expect: before
x = 10 / 0
WScript.Echo "not reached"
' expect error: 11 Division by zero
' expect error line: 3
