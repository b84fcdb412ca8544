' Dates: construction, parts, arithmetic, names and formats (en-US)
d = DateSerial(2003, 1, 2)
WScript.Echo d, Year(d), Month(d), Day(d), Weekday(d), Weekday(d, vbMonday), WeekdayName(Weekday(d)), MonthName(1), MonthName(12, True)
' expect: 1/2/2003 2003 1 2 5 4 Thursday January Dec
WScript.Echo DateSerial(2003, 14, 35), DateSerial(2003, 1, 0), DateSerial(99, 1, 1), DateSerial(29, 1, 1)
' expect: 3/6/2004 12/31/2002 1/1/1999 1/1/2029
t = TimeSerial(15, 4, 5)
WScript.Echo t, Hour(t), Minute(t), Second(t), TimeSerial(25, 0, 0), TimeSerial(0, -1, 0)
' expect: 3:04:05 PM 15 4 5 12/31/1899 1:00:00 AM 12/29/1899 11:59:00 PM
WScript.Echo DateAdd("m", 1, #1/31/2003#), DateAdd("m", 1, #1/31/2004#), DateAdd("yyyy", -1, #2/29/2004#), DateAdd("d", 30, #1/15/2003#), DateAdd("h", 25, #1/1/2003#), DateAdd("ww", 2, #1/1/2003#), DateAdd("q", 1, #11/30/2003#)
' expect: 2/28/2003 2/29/2004 2/28/2003 2/14/2003 1/2/2003 1:00:00 AM 1/15/2003 2/29/2004
WScript.Echo DateDiff("d", #1/1/2003#, #3/1/2003#), DateDiff("m", #1/31/2003#, #2/1/2003#), DateDiff("yyyy", #12/31/2002#, #1/1/2003#), DateDiff("h", #1/1/2003 11:59:00 PM#, #1/2/2003#), DateDiff("d", #3/1/2003#, #1/1/2003#), DateDiff("ww", #1/1/2003#, #1/31/2003#)
' expect: 59 1 1 1 -59 4
WScript.Echo DatePart("q", #8/15/2003#), DatePart("y", #2/1/2003#), DatePart("w", #1/2/2003#), DatePart("ww", #1/5/2003#), DatePart("yyyy", #8/15/2003#)
' expect: 3 32 5 2 2003
WScript.Echo DateValue("January 2, 2003"), TimeValue("3:04 PM"), CDate("2003-01-02 13:04"), CDate("2 Jan 2003"), CDate(37623.5)
' expect: 1/2/2003 3:04:00 PM 1/2/2003 1:04:00 PM 1/2/2003 1/2/2003 12:00:00 PM
WScript.Echo FormatDateTime(#1/2/2003 3:04:05 PM#), FormatDateTime(#1/2/2003#, vbLongDate), FormatDateTime(#1/2/2003 3:04:05 PM#, vbShortTime), FormatDateTime(#3:04:05 PM#, vbLongTime)
' expect: 1/2/2003 3:04:05 PM Thursday, January 2, 2003 15:04 3:04:05 PM
WScript.Echo CDbl(#1/2/2003#), CDbl(#12/30/1899#), #12/29/1899 6:00:00 AM# + 0, TypeName(Date), TypeName(Now), Date = Int(Now)
' expect: 37623 0 12/29/1899 6:00:00 AM Date Date -1
On Error Resume Next
x = DateAdd("x", 1, Now) : WScript.Echo Err.Number : Err.Clear
' expect: 5
x = MonthName(13) : WScript.Echo Err.Number : Err.Clear
' expect: 5
' The first week of the year is 0 to 3; anything else is an invalid argument, Null is an invalid use of Null.
On Error Resume Next
x = DatePart("ww", #1/5/2003#, vbSunday, 4) : WScript.Echo Err.Number : Err.Clear
x = DateDiff("ww", #1/1/2003#, #1/9/2003#, vbSunday, Null) : WScript.Echo Err.Number : Err.Clear
x = DateDiff("ww", #1/1/2003#, #1/9/2003#, vbSunday, -1) : WScript.Echo Err.Number : Err.Clear
WScript.Echo DateDiff("ww", #1/1/2003#, #1/9/2003#, vbSunday, vbFirstFullWeek), DatePart("ww", #1/5/2003#, vbSunday, vbUseSystem)
' expect: 5
' expect: 94
' expect: 5
' expect: 1 2
