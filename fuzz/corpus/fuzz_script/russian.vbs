' locale: ru-RU
WScript.Echo 1.5, CStr(0.25), CDbl("1,5"), #1/2/2003#, #1/2/2003 3:04:05 PM#, CDate("02.01.2003")
' expect: 1,5 0,25 1,5 02.01.2003 02.01.2003 15:04:05 02.01.2003
WScript.Echo FormatNumber(1234.5), FormatPercent(0.5), FormatDateTime(#1/2/2003#, vbLongDate), FormatCurrency(1234.5)
' expect: 1 234,50 50,00% 2 января 2003 г. 1 234,50 ₽
WScript.Echo MonthName(1), WeekdayName(1), WeekdayName(1, True), Asc("И"), Chr(200), IsNumeric("1,5"), IsNumeric("1.5")
' expect: Январь воскресенье Вс 200 И -1 0
WScript.Echo CDate("31.12.2003"), DateValue("2 января 2003"), 1 & "", 0.5 + 1
' expect: 31.12.2003 02.01.2003 1 1,5
