Option Explicit
NoSuchSub 1
' expect error: 500 Variable is undefined: 'NoSuchSub'
