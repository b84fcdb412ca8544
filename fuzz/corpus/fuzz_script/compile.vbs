' A compile error stops everything before the first statement runs
WScript.Echo "never"
If x Then
    y = 1
Next
' expect error: 1055 Unexpected 'Next'
' expect error line: 5
