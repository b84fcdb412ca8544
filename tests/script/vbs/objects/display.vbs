' The display object with members global, as the program's scripts use it
display.showmessage "hello"
showmessage "global " & 1
statustext = "working"
display.initprogress 100
updateprogress 50
' expect: [showmessage] hello
' expect: [showmessage] global 1
' expect: [statustext] working
' expect: [initprogress] 100
' expect: [updateprogress] 50
On Error Resume Next
x = display.statustext : WScript.Echo Err.Number : Err.Clear
' expect: 438
display.nosuch : WScript.Echo Err.Number : Err.Clear
' expect: 438
