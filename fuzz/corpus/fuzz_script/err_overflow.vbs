x = CLng(2147483648)
' expect error: 6 Overflow
