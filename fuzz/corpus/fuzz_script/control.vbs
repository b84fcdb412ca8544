' If forms, Select Case, loops and Exit
x = 5
If x > 3 Then WScript.Echo "big" Else WScript.Echo "small"
' expect: big
If x = 1 Then
    WScript.Echo 1
ElseIf x = 5 Then
    WScript.Echo "five"
Else
    WScript.Echo "other"
End If
' expect: five
If x Then y = 1 : z = 2 Else y = 3 : z = 4
WScript.Echo y, z
' expect: 1 2
For Each v In Array(1, "two", 3.5)
    Select Case v
        Case 1, 2
            WScript.Echo "one or two"
        Case "two"
            WScript.Echo "text two"
        Case Else
            WScript.Echo "else", v
    End Select
Next
' expect: one or two
' expect: text two
' expect: else 3.5
s = 0
For i = 10 To 1 Step -3 : s = s & i & " " : Next
WScript.Echo s, i
' expect: 010 7 4 1  -2
For i = 1 To 0 : WScript.Echo "never" : Next
For i = 0.5 To 1.6 Step 0.5 : WScript.Echo i : Next
' expect: 0.5
' expect: 1
' expect: 1.5
n = 0
Do While n < 3 : n = n + 1 : Loop
Do Until n = 0 : n = n - 1 : Loop
Do : n = n + 1 : Loop While n < 4
Do : n = n + 10 : If n > 30 Then Exit Do
Loop
WScript.Echo n
' expect: 34
While n > 30 : n = n - 1 : Wend
WScript.Echo n
' expect: 30
For i = 1 To 10
    For j = 1 To 10
        If j = 3 Then Exit For
    Next
    If i = 2 Then Exit For
Next
WScript.Echo i, j
' expect: 2 3
c = 0
Do
    Do While True
        c = c + 1
        If c = 5 Then Exit Do
    Loop
    c = c + 100
    Exit Do
Loop
WScript.Echo c
' expect: 105
With CreateObject("Scripting.Dictionary")
    .Add "a", 1
    .Item("b") = 2
    WScript.Echo .Count, .Item("a") + .Item("b")
End With
' expect: 2 3
