Dim a(1)
a(2) = 5
' expect error: 9 Subscript out of range
' expect error line: 2
