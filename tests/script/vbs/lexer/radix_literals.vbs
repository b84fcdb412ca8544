' &H and &O literals: four hex digits are a 16-bit pattern, wider ones 32-bit; & makes the value
' a 32-bit one in the narrowest kind that holds it.
WScript.Echo &HFFFF, &HFFFF&, &H8000, TypeName(&H8000), &H8000&, TypeName(&H10&), TypeName(&HFFFF&)
' expect: -1 65535 -32768 Long 32768 Integer Long
WScript.Echo &O17, &O177777, &O200000, TypeName(&O200000), &H0000000000000031, &HFFFFFFFF&
' expect: 15 -1 65536 Long 49 -1
' & followed by a name is a concatenation, even when the name starts like a radix mark.
hi = "y" : ox = "z"
WScript.Echo "x" &hi, "x" &ox
' expect: xy xz
On Error Resume Next
x = Eval("&O8") : WScript.Echo Err.Number
' expect: 1002
