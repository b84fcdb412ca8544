Sub S
    Exit Function
End Sub
' expect error: 1039 Invalid 'exit' statement
' expect error line: 2
