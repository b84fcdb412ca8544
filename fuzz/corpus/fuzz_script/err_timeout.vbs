' timeout: 300
On Error Resume Next
Do : Loop
' expect error: -2147467260
