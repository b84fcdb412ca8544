x = 1 +
' expect error: 1023 Expected expression
' expect error line: 1
