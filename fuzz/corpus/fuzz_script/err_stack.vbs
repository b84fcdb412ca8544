' Unbounded recursion ends in an error, not a crash
Function Down(n) : Down = Down(n + 1) : End Function
WScript.Echo "start"
' expect: start
x = Down(1)
' expect error: 28 Out of stack space
