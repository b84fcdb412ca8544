' RegExp: properties, Test, Execute with groups, Replace with group references.
Set re = New RegExp
WScript.Echo re.Pattern = "", re.IgnoreCase, re.Global, re.Multiline
' expect: -1 0 0 0
re.Pattern = "(\w+)@(\w+)\.com"
re.Global = True
Set ms = re.Execute("ann@mail.com, bob@corp.com")
WScript.Echo ms.Count, ms(1).Value, ms(1).FirstIndex, ms(1).Length, ms(1).SubMatches(0), ms(1).SubMatches.Count
' expect: 2 bob@corp.com 14 12 bob 2
For Each m In ms : s = s & m.SubMatches(1) & ";" : Next
WScript.Echo s
' expect: mail;corp;
WScript.Echo re.Replace("ann@mail.com", "$2:$1 [$&] $$ $3")
' expect: mail:ann [ann@mail.com] $ $3
' Optional groups that took no part are Empty.
re.Pattern = "(a)|(b)"
WScript.Echo IsEmpty(re.Execute("b")(0).SubMatches(0))
' expect: -1
' The script dialect: "." stops at line ends, "$" is the very end unless Multiline, IgnoreCase.
Set r2 = CreateObject("VBScript.RegExp")
r2.Pattern = "^b.$"
WScript.Echo r2.Test("a" & vbLf & "bc"), r2.Test("bc" & vbLf)
' expect: 0 0
r2.Multiline = True
WScript.Echo r2.Test("a" & vbLf & "bc"), r2.Test("b" & vbLf & "c")
' expect: -1 0
r2.Pattern = "AB" : r2.IgnoreCase = True : r2.Global = True
WScript.Echo r2.Replace("ab-Ab-x", "#"), r2.Replace("xyz", "#")
' expect: #-#-x xyz
' Empty matches advance one character.
Set r3 = New RegExp : r3.Global = True
WScript.Echo r3.Execute("abc").Count, r3.Replace("ab", "-")
' expect: 4 -a-b-
' Bad patterns fail when used, with the dialect's own numbers.
On Error Resume Next
r3.Pattern = "(a" : x = r3.Test("a") : WScript.Echo Err.Number : Err.Clear
r3.Pattern = "[a" : x = r3.Test("a") : WScript.Echo Err.Number : Err.Clear
r3.Pattern = "*a" : x = r3.Test("a") : WScript.Echo Err.Number : Err.Clear
' expect: 5020
' expect: 5019
' expect: 5018
