' locale: en-US
WScript.Echo 1.5, CDbl("1.5"), #1/2/2003#, FormatNumber(1234.5), FormatCurrency(-1234.5), FormatPercent(0.5), Asc("И"), Chr(128)
' expect: 1.5 1.5 1/2/2003 1,234.50 ($1,234.50) 50.00% 63 €
WScript.Echo FormatNumber(0.5, 0), FormatNumber(-0.25, 1, 0), FormatNumber(1234567.891, 2, -1, 0, 0), FormatNumber(-5, 0, -1, -1)
' expect: 1 -.3 1234567.89 (5)
