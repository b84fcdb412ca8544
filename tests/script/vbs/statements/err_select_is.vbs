Select Case 3
Case Is > 2
End Select
' expect error: 1023 Expected expression
' expect error line: 2
