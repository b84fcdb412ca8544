' VBScript has no "Case x To y"
Select Case 3
Case 1 To 5
End Select
' expect error: 1025 Expected end of statement
' expect error line: 3
