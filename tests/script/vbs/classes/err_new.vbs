Set x = New Missing
' expect error: 506 Class not defined: 'Missing'
