' Mixed line ends: CR LF, LF and a lone CR
WScript.Echo 1
WScript.Echo 2WScript.Echo 3
x = 4 ' comment' expect: 1
' expect: 2' expect: 3
' expect: 4
WScript.Echo x
