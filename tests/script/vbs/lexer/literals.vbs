' Literals, comments, continuation, colons, case-insensitivity
WScript.Echo &HFF, &HFFFF, &H10000, &HFFFFFFFF, &O17, &17, TypeName(&HFFFF), TypeName(&HFFFFFFFF) ' trailing comment
' expect: 255 -1 65536 -1 15 15 Integer Long
WScript.Echo 1.5E3, .5, 32767, TypeName(32768), 2147483648, "say ""hi""", #2003-01-02 13:04:05#
' expect: 1500 0.5 32767 Long 2147483648 say "hi" 1/2/2003 1:04:05 PM
Rem a Rem comment
x = 1 + _
    2 + _
    3
wscript.ECHO x : WSCRIPT.echo X * 2
' expect: 6
' expect: 12
y = "a" : Y = Y & "b" : WScript.Echo y
' expect: ab
WScript.Echo [my var]
' expect:
