Dim o
Set o = Nothing
o.Go
' expect error: 91 Object variable not set
' expect error line: 3
