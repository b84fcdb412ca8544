' SetLocale switches number and date formats; it returns the previous locale number. A number it does
' not know is error 447.
WScript.Echo GetLocale()
' expect: 1033
x = SetLocale(1031)
WScript.Echo x, GetLocale(), FormatNumber(1234567.89), CStr(1.5), FormatPercent(0.1234), Day("15.03.2026")
' expect: 1033 1031 1.234.567,89 1,5 12,34% 15
WScript.Echo FormatDateTime(DateSerial(2026, 3, 15), 2), MonthName(3)
' expect: 15.03.2026 März
SetLocale 1041
WScript.Echo FormatNumber(1234567.89)
' expect: 1,234,567.89
SetLocale "en-GB"
WScript.Echo GetLocale(), FormatDateTime(DateSerial(2026, 3, 15), 2)
' expect: 2057 15/03/2026
SetLocale 1049
WScript.Echo Replace(FormatNumber(1234.5), ChrW(160), "_")
' expect: 1_234,50
On Error Resume Next
SetLocale 12345 : WScript.Echo Err.Number, GetLocale()
' expect: 447 1049
' A date written with dots follows the locale's day and month order; with slashes an impossible
' month is read as the day.
SetLocale 1033
WScript.Echo IsDate("15.03.2026"), Day("13/1/2003"), Month("3.4.2026")
x = Day("15.03.2026") : WScript.Echo Err.Number : Err.Clear
SetLocale 1031
WScript.Echo IsDate("15.03.2026"), Month("3.4.2026")
' expect: 0 13 3
' expect: 13
' expect: -1 4
