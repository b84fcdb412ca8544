Dim o
Set o = Nothing
o.Go
' expect error: 424 Object required
' expect error line: 3
