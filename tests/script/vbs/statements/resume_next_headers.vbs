' Under On Error Resume Next a failing header goes on into the body (once, for loops), and the
' statement then reports that it could not run.
On Error Resume Next
x = 6 : n = 0
For x = 1 / 0 To 10
  n = n + 1
Next
WScript.Echo n, x, Err.Number
' expect: 1 6 92
Err.Clear : n = 0
For Each v In 42
  n = n + 1
Next
WScript.Echo n, Err.Number
' expect: 1 451
Err.Clear : n = 0
Do While 1 / 0
  n = n + 1
  Exit Do
Loop
WScript.Echo n, Err.Number
' expect: 1 11
Err.Clear : n = 0
Do
  n = n + 1
Loop While 1 / 0
WScript.Echo n, Err.Number
' expect: 1 11
Err.Clear : hit = ""
Select Case 1 / 0
  Case Else : hit = "else"
End Select
Select Case 3
  Case 1 / 0 : hit = hit & "failing case"
End Select
WScript.Echo hit, Err.Number
' expect: failing case 11
Err.Clear : ran = False
With 42
  ran = True
  .Prop = 1
End With
WScript.Echo ran, Err.Number
' expect: -1 424
' Members of Nothing need an object; a leading dot outside With has none.
Err.Clear
Set o = Nothing
o.Go : WScript.Echo Err.Number : Err.Clear
.Prop : WScript.Echo Err.Number : Err.Clear
' expect: 424
' expect: 505
' Assigning to a constant fails when it runs.
Const C1 = 1
C1 = 2 : WScript.Echo Err.Number, C1
' expect: 501 1
