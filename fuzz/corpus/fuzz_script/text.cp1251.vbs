' Привет in Windows-1251
x = "Привет"
WScript.Echo x, Len(x)
' expect: Привет 6
