' Err.Raise: 0 is error 5, the engine's own HRESULTs are their numbers, help file and context are
' kept, and what a Raise does not give stays as the previous Raise left it.
On Error Resume Next
Err.Raise 0 : WScript.Echo Err.Number : Err.Clear
Err.Raise &H800A000D& : WScript.Echo Err.Number, Err.Description : Err.Clear
Err.Raise &H10000& : WScript.Echo Err.Number : Err.Clear
' expect: 5
' expect: 13 Type mismatch
' expect: 5
Err.Raise 1000, "app", "first", "help.chm", 7
WScript.Echo Err.Number, Err.Source, Err.Description, Err.HelpFile, Err.HelpContext
' expect: 1000 app first help.chm 7
Err.Raise 1001
WScript.Echo Err.Number, Err.Source, Err.Description, Err.HelpFile, Err.HelpContext
' expect: 1001 app first help.chm 7
Err.Clear
WScript.Echo Err.Number, "[" & Err.Source & Err.Description & Err.HelpFile & "]", Err.HelpContext
' expect: 0 [] 0
