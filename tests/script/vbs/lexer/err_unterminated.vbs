WScript.Echo "never runs"
x = "abc
' expect error: 1033 Unterminated string constant
' expect error line: 2
