x = CDate("31.02.2003")
' expect error: 13 Type mismatch
