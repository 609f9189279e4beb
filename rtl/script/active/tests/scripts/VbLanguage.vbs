' The VBScript language as its reference gives it: statements, truth, Null and Empty,
' subtypes, comparisons, literals, the built-in functions with their documented cases and
' error numbers, and the named constants. Checks print "FAIL <what>" through Host.Print;
' the last line is the count of checks with the count of failures.
Dim Checks, Failures
Checks = 0
Failures = 0

Sub Fail(what)
    Failures = Failures + 1
    Host.Print "FAIL " & what
End Sub

' The value as VBScript shows it, with its subtype.
Function Shown(v)
    If IsArray(v) Then
        Shown = "Array(" & Join(v, ",") & ")"
    ElseIf IsNull(v) Then
        Shown = "Null"
    ElseIf IsEmpty(v) Then
        Shown = "Empty"
    ElseIf IsObject(v) Then
        Shown = TypeName(v)
    Else
        Shown = TypeName(v) & " " & CStr(v)
    End If
End Function

Sub Expect(what, got, want)
    Checks = Checks + 1
    If Shown(got) <> Shown(want) Then Fail what & ": " & Shown(got) & ", not " & Shown(want)
End Sub

' The same, the subtype left out (Integer and Long, Double and Single alike).
Sub ExpectValue(what, got, want)
    Checks = Checks + 1
    If IsNull(got) Or IsNull(want) Then
        If IsNull(got) <> IsNull(want) Then Fail what & ": " & Shown(got) & ", not " & Shown(want)
    ElseIf CStr(got) <> CStr(want) Then
        Fail what & ": " & CStr(got) & ", not " & CStr(want)
    End If
End Sub

' The error the statement before left in Err (under On Error Resume Next), then cleared.
Sub ExpectError(what, number)
    Checks = Checks + 1
    If Err.Number <> number Then Fail what & ": error " & Err.Number & " (" & Err.Description & "), not " & number
    Err.Clear
End Sub

' ---- truth
Dim t
t = ""
If 1 Then t = t & "a"
If 2 Then t = t & "b"
If -1 Then t = t & "c"
If 0 Then t = t & "X"
If 0.5 Then t = t & "d"
If Null Then t = t & "X" Else t = t & "e"
If Empty Then t = t & "X" Else t = t & "f"
If "True" Then t = t & "g"
If "0" Then t = t & "X"
Expect "If of numbers, Null, Empty and texts", t, "abcdefg"
t = 0
Do While 3
    t = t + 1
    If t = 3 Then Exit Do
Loop
Expect "Do While of a number", t, 3
Expect "Not of a number", Not 1, -2
Expect "And of numbers", 6 And 3, 2
Expect "Or of numbers", 6 Or 3, 7
Expect "True And 1", True And 1, 1

' ---- Null and Empty
Expect "0 > Null", 0 > Null, Null
Expect "Null = Null", Null = Null, Null
Expect "Null + 1", Null + 1, Null
Expect "Null & text", Null & "x", "x"
Expect "Empty + 1", Empty + 1, 1
Expect "Empty & text", Empty & "x", "x"
Expect "Len(Null)", Len(Null), Null
Dim neverAssigned
Expect "IsEmpty of a new variable", IsEmpty(neverAssigned), True

' ---- subtypes
Expect "VarType(0.0)", VarType(0.0), 5
Expect "TypeName(0.0)", TypeName(0.0), "Double"
Expect "VarType(1)", VarType(1), 2
Expect "VarType(100000)", VarType(100000), 3
Expect "VarType(text)", VarType("x"), 8
Expect "VarType(True)", VarType(True), 11
Expect "VarType(Empty)", VarType(Empty), 0
Expect "VarType(Null)", VarType(Null), 1
Expect "VarType(Array())", VarType(Array()), 8204
Expect "TypeName(Empty)", TypeName(Empty), "Empty"
Expect "TypeName(Null)", TypeName(Null), "Null"
Expect "TypeName(1.5)", TypeName(1.5), "Double"
Expect "TypeName(Array)", TypeName(Array(1)), "Variant()"

' ---- literals
Expect "&h10", &h10, 16
Expect "&h10&", &h10&, 16
Expect "&hFFFF", &hFFFF, -1
Expect "&hFFFF&", &hFFFF&, 65535
Expect "&h80080008&", &h80080008&, -2146959352
Expect "&o17", &o17, 15
Expect "1E3", 1E3, CDbl(1000)
Expect "1.5e-1", 1.5e-1, 0.15
Expect "text with quotes", "a""b", "a" & Chr(34) & "b"

' ---- comparisons
Expect "1 = 1.0", 1 = 1.0, True
Expect "text < text", "abc" < "abd", True
Expect "binary compare", "a" = "A", False
Expect "number = numeric text", 1 = CInt("1"), True

' ---- For as VBScript takes its bounds and steps
t = 0
For x = 1.5 To 1
    t = t + 1
Next
Expect "For 1.5 To 1 runs no time", t, 0
t = ""
For x = 1 To 2.5
    t = t & x
Next
Expect "For 1 To 2.5", t, "12"
t = ""
For x = 0.5 To 2
    t = t & x & ";"
Next
Expect "For 0.5 To 2", t, "0.5;1.5;"
t = ""
For x = 10 To 1 Step -3
    t = t & x
Next
Expect "For Step -3", t, "10741"
t = ""
n = 3
For x = 1 To n
    n = 10
    t = t & x
Next
Expect "For takes its end once", t, "123"
Expect "For leaves its variable past the end", x, 4
t = 0
Do
    For x = 1 To 10
        If x = 3 Then Exit Do
        t = t + 1
    Next
    t = t + 100
Loop
Expect "Exit Do through a For", t, 2
t = 0
For y = 1 To 3
    Do
        t = t + 1
        If t > 1 Then Exit For
    Loop
Next
Expect "Exit For through a Do", t & " " & y, "2 1"

' ---- statements
Dim arr(2)
arr(0) = 1 : arr(1) = 2 : arr(2) = 3
Erase arr
Expect "Erase empties the elements", IsEmpty(arr(1)), True
Randomize 1
r = Rnd
Expect "Rnd in [0, 1)", r >= 0 And r < 1, True
Stop
Select Case 5
    Case 1, 2: t = "low"
    Case 3 To 6: t = "mid"
    Case Else: t = "high"
End Select
Expect "Select Case range", t, "mid"
Const Answer = 42
Expect "Const", Answer, 42
ReDim dyn(1)
dyn(1) = "b"
ReDim Preserve dyn(2)
Expect "ReDim Preserve", dyn(1) & UBound(dyn), "b2"

' ---- run-time errors with their numbers
On Error Resume Next
zero = 0
x = 1 / zero
ExpectError "1 / zero", 11
x = Array(1)(5)
ExpectError "index past the end", 9
x = CInt("abc")
ExpectError "CInt of a text", 13
x = CInt(40000)
ExpectError "CInt past an Integer", 6
x = Mid("abc", 0)
ExpectError "Mid from 0", 5
x = Sqr(-1)
ExpectError "Sqr(-1)", 5
x = Log(0)
ExpectError "Log(0)", 5
x = Abs()
ExpectError "Abs()", 450
Err.Raise 11
Expect "Err.Raise gives the number's description", Err.Description, "Division by zero"
Err.Clear
Err.Raise vbObjectError + 1, "mine", "my own"
Expect "Err.Raise with a description", Err.Number & " " & Err.Source & " " & Err.Description, (vbObjectError + 1) & " mine my own"
Err.Clear
For Each item In Empty
    Fail "For Each over Empty ran its body"
Next
ExpectError "For Each over Empty", 451
Host.Fail &h800A0035
ExpectError "a host object's VBScript error", 53
Host.Fail &h80004005
ExpectError "a host object's own code", &h80004005
On Error GoTo 0

' ---- text functions
Expect "Len", Len("abc"), 3
Expect "Left", Left("abc", 2), "ab"
Expect "Right", Right("abc", 2), "bc"
Expect "Mid", Mid("abcdef", 2, 3), "bcd"
Expect "Mid to the end", Mid("abcdef", 4), "def"
Expect "InStr", InStr("abcabc", "c"), 3
Expect "InStr from", InStr(4, "abcabc", "c"), 6
Expect "InStr text compare", InStr(1, "ABC", "b", vbTextCompare), 2
Expect "InStrRev", InStrRev("abcabc", "b"), 5
Expect "InStrRev from", InStrRev("abcabc", "b", 4), 2
Expect "InStrRev text compare", InStrRev("ABCABC", "b", -1, 1), 5
Expect "Replace", Replace("aXbX", "X", "-"), "a-b-"
Expect "Split with a count", Join(Split("a,b,c", ",", 2), "|"), "a|b,c"
Expect "StrComp", StrComp("a", "b"), -1
Expect "StrReverse", StrReverse("abc"), "cba"
Expect "LTrim RTrim", "[" & LTrim("  a ") & "][" & RTrim(" a  ") & "]", "[a ][ a]"
Expect "Space", "[" & Space(2) & "]", "[  ]"
Expect "String", String(3, "x"), "xxx"
Expect "UCase LCase", UCase("a") & LCase("B"), "Ab"
Expect "Asc Chr", Asc("A") & Chr(66), "65B"
Expect "AscW ChrW", AscW(ChrW(8364)), 8364
Expect "AscB ChrB LenB", AscB("A") & " " & LenB("ab") & " " & AscB(ChrB(65)), "65 4 65"
Expect "LeftB", LeftB("abc", 4), "ab"
Expect "MidB RightB", MidB("abc", 3, 2) & RightB("abc", 2), "bc"
Expect "InStrB", InStrB("abc", "b"), 3
Expect "Filter", Join(Filter(Array("apple", "berry", "grape"), "ap"), ","), "apple,grape"
Expect "Filter excluding", Join(Filter(Array("apple", "berry", "grape"), "ap", False), ","), "berry"
Expect "Escape", Escape("a b+c/é"), "a%20b+c/%E9"
Expect "Unescape", Unescape("a%20b%u20AC"), "a b" & ChrW(8364)

' ---- numbers
Expect "Abs", Abs(-3), 3
Expect "Sgn", Sgn(-2.5), -1
Expect "Int Fix", Int(-2.5) & " " & Fix(-2.5), "-3 -2"
Expect "Round to even", Round(2.5) & " " & Round(3.5), "2 4"
Expect "Round with places", Round(1.2345, 2), 1.23
Expect "Hex", Hex(255), "FF"
Expect "Hex(-1)", Hex(-1), "FFFF"
Expect "Hex(-40000)", Hex(-40000), "FFFF63C0"
Expect "Oct", Oct(8), "10"
Expect "Oct(-1)", Oct(-1), "177777"
Expect "Sqr", Sqr(16), CDbl(4)
ExpectValue "Atn", Round(Atn(1) * 4, 6), 3.141593
ExpectValue "Cos Sin Tan", Cos(0) & Sin(0) & Tan(0), "100"
ExpectValue "Exp Log", Round(Log(Exp(2)), 6), 2
Expect "RGB", RGB(1, 2, 3), 197121
Expect "RGB clamps", RGB(300, 0, 0), 255
Expect "CByte", CByte(200), CByte(200)
Expect "TypeName(CByte)", TypeName(CByte(200)), "Byte"
x = 0
On Error Resume Next
x = CByte(256)
ExpectError "CByte(256)", 6
On Error GoTo 0
ExpectValue "CCur", CCur(1.23456), 1.2346
ExpectValue "CSng", CSng(1.5), 1.5
Expect "CDbl of a text", CDbl("2.5"), 2.5
Expect "CBool", CBool(5) & " " & CBool(0), "True False"
Expect "CStr", CStr(12), "12"
Expect "CLng", CLng(2.5), CLng(2)
Expect "VarType(CLng(1))", VarType(CLng(1)), 3
Expect "IsNumeric", IsNumeric("12.5") & IsNumeric("x"), "TrueFalse"
Expect "FormatNumber", FormatNumber(1234.5678), "1,234.57"
Expect "FormatNumber without grouping", FormatNumber(1234.5, 1, , , 0), "1234.5"
Expect "FormatNumber with parentheses", FormatNumber(-1, 0, , -1), "(1)"
Expect "FormatCurrency", FormatCurrency(-1234.5), "($1,234.50)"
Expect "FormatPercent", FormatPercent(0.256), "25.60%"

' ---- dates
d = DateSerial(2026, 1, 15)
Expect "Year Month Day", Year(d) & "-" & Month(d) & "-" & Day(d), "2026-1-15"
Expect "Weekday", Weekday(d), 5
Expect "Weekday from Monday", Weekday(d, vbMonday), 4
Expect "WeekdayName", WeekdayName(5), "Thursday"
Expect "WeekdayName short", WeekdayName(1, True), "Sun"
Expect "MonthName", MonthName(1) & " " & MonthName(12, True), "January Dec"
Expect "DateAdd months", FormatDateTime(DateAdd("m", 1, DateSerial(2026, 1, 31)), vbShortDate), "2/28/2026"
Expect "DateAdd days", Day(DateAdd("d", 20, d)), 4
Expect "DateAdd hours", Hour(DateAdd("h", 25, d)), 1
Expect "DateDiff days", DateDiff("d", DateSerial(2026, 1, 1), d), 14
Expect "DateDiff months", DateDiff("m", DateSerial(2025, 11, 30), d), 2
Expect "DateDiff years", DateDiff("yyyy", DateSerial(2025, 12, 31), d), 1
Expect "DatePart quarter", DatePart("q", DateSerial(2026, 5, 1)), 2
Expect "DatePart day of year", DatePart("y", DateSerial(2026, 2, 1)), 32
t = TimeSerial(13, 30, 15)
Expect "Hour Minute Second", Hour(t) & ":" & Minute(t) & ":" & Second(t), "13:30:15"
Expect "TimeValue", Minute(TimeValue("10:45 PM")) & " " & Hour(TimeValue("10:45 PM")), "45 22"
Expect "DateValue", Day(DateValue("3/4/2026")), 4
Expect "CDate of a text", Month(CDate("3/4/2026")), 3
Expect "CDate of a number text", CDbl(CDate("1")), CDbl(1)
Expect "FormatDateTime long", FormatDateTime(d, vbLongDate), "Thursday, January 15, 2026"
Expect "FormatDateTime general", FormatDateTime(d + t), "1/15/2026 1:30:15 PM"
Expect "FormatDateTime long time", FormatDateTime(t, vbLongTime), "1:30:15 PM"
Expect "FormatDateTime short time", FormatDateTime(t, vbShortTime), "13:30"
Expect "IsDate", IsDate("1/2/2026") & IsDate("x"), "TrueFalse"
Expect "Now is today", Int(Now) = Date, True
Expect "Time is a fraction", Time >= 0 And Time < 1, True
Expect "Date literal", Month(#2/3/2026#), 2

' ---- classes
Class Counter
    Private FCount
    Public Name
    Private Items(2)

    Private Sub Class_Initialize
        FCount = 10
        Name = "counter"
    End Sub

    Public Property Get Count
        Count = FCount
    End Property

    Public Property Let Count(value)
        If value < 0 Then Err.Raise 5
        FCount = value
    End Property

    Public Property Get Item(i)
        Item = Items(i)
    End Property

    Public Property Let Item(i, value)
        Items(i) = value
    End Property

    Public Default Function Twice(x)
        Twice = x * 2
    End Function

    Public Sub Bump(by)
        FCount = FCount + by
        If FCount > 100 Then Exit Sub
        Touch
    End Sub

    Private Sub Touch
        Name = Name & "!"
    End Sub

    Public Function Self()
        Set Self = Me
    End Function
End Class

Dim c, c2
Set c = New Counter
Expect "Class_Initialize", c.Count & " " & c.Name, "10 counter"
c.Count = 3
c.Bump 2
Expect "Property Let, Sub and a private Sub", c.Count & " " & c.Name, "5 counter!"
c.Item(1) = "one"
Expect "Property Get and Let with an index", c.Item(1), "one"
Expect "Default member", c(21), 42
Expect "Me", c.Self() Is c, True
Expect "TypeName of an object", IsObject(c), True
Set c2 = New Counter
Expect "objects apart", c2.Count, 10
Set c2 = Nothing
Expect "Set = Nothing", c2 Is Nothing, True
On Error Resume Next
x = c.FCount
ExpectError "a private member from outside", 438
c.Count = -1
ExpectError "Err.Raise in a Property Let", 5
Expect "the value after the failed Let", c.Count, 5
On Error GoTo 0

' ---- RegExp
Dim re, matches, m
Set re = New RegExp
re.Pattern = "(\w+)@(\w+)\.com"
re.Global = True
re.IgnoreCase = True
Expect "RegExp.Test", re.Test("mail ANN@example.com now"), True
Set matches = re.Execute("ann@one.com, bob@two.com")
Expect "Matches.Count", matches.Count, 2
Expect "Match.Value", matches(1).Value, "bob@two.com"
Expect "Match.FirstIndex and Length", matches(1).FirstIndex & " " & matches(1).Length, "13 11"
Expect "SubMatches", matches(0).SubMatches(0) & " " & matches(0).SubMatches(1) & " " & matches(0).SubMatches.Count, "ann one 2"
t = ""
For Each m In matches
    t = t & m.SubMatches(1) & ";"
Next
Expect "For Each over Matches", t, "one;two;"
Expect "TypeName of the RegExp objects", TypeName(re) & " " & TypeName(matches) & " " & TypeName(matches(0)) & " " & TypeName(matches(0).SubMatches), "IRegExp2 IMatchCollection2 IMatch2 ISubMatches"
Expect "RegExp.Replace", re.Replace("ann@one.com", "$2:$1 [$&] $$"), "one:ann [ann@one.com] $"
re.Global = False
Expect "RegExp.Replace, not global", re.Replace("a@b.com a@b.com", "x"), "x a@b.com"
re.Pattern = "^b"
re.Multiline = True
Expect "Multiline", re.Test("a" & vbLf & "b"), True
re.Pattern = "("
On Error Resume Next
x = re.Test("x")
ExpectError "a bad pattern", 5017
On Error GoTo 0

' ---- Eval
evalBase = 5
Expect "Eval", Eval("1 + 2 * 3"), 7
Expect "Eval of a variable", Eval("evalBase * 2 & ""x"""), "10x"

' ---- GetRef
Function AddTwo(a, b)
    AddTwo = a + b
End Function
Set adder = GetRef("AddTwo")
Expect "GetRef", adder(2, 3), 5
On Error Resume Next
Set adder = GetRef("NoSuchRoutine")
ExpectError "GetRef of no routine", 5
On Error GoTo 0

' ---- each statement kind once more, as a table: what it leaves
Class Holder
    Private FItem
    Public Property Set Item(o)
        Set FItem = o
    End Property
    Public Property Get Item
        Set Item = FItem
    End Property
    Public Property Get Checked(v)
        If v < 0 Then
            Checked = "negative"
            Exit Property
        End If
        Checked = "ok"
    End Property
End Class
Public pubGlobal
Private privGlobal
pubGlobal = 1 : privGlobal = 2
Expect "Public and Private at the top", pubGlobal + privGlobal, 3
Dim m2(1, 2), h
m2(1, 2) = "x"
Expect "Dim of two dimensions", UBound(m2, 1) & UBound(m2, 2) & m2(1, 2), "12x"
Set h = New Holder
Set h.Item = New Holder
Expect "Property Set and Get of an object", TypeName(h.Item), "Holder"
Expect "Exit Property", h.Checked(-1) & " " & h.Checked(1), "negative ok"
Sub AddTo(ByRef total, ByVal amount)
    total = total + amount
    amount = 0
End Sub
t = 1 : n = 5
Call AddTo(t, n)
AddTo t, n
Expect "Call and a call without parentheses, ByRef and ByVal", t & " " & n, "11 5"
Function ReadsOnly(a, b)
    ReadsOnly = a & b
End Function
Expect "a function of values", ReadsOnly(1 + 1, "x"), "2x"
t = 0
While t < 3
    t = t + 1
Wend
Expect "While ... Wend", t, 3
Do Until t = 0
    t = t - 1
Loop
Expect "Do Until ... Loop", t, 0
Do
    t = t + 2
Loop Until t >= 5
Expect "Do ... Loop Until", t, 6
Do
    t = t - 1
Loop While t > 4
Expect "Do ... Loop While", t, 4
t = ""
For Each item In Array("a", "b")
    t = t & item
Next
Expect "For Each over an array", t, "ab"
With h
    Expect "With", TypeName(.Item), "Holder"
End With
Select Case "b"
    Case "a": t = 1
    Case "b", "c": t = 2
End Select
Expect "Select Case of texts", t, 2
On Error Resume Next
x = 1 / zero
On Error GoTo 0
Expect "On Error GoTo 0 clears Err", Err.Number, 0
t = ""
For i = 1 To 3: t = t & i: Next
Expect "statements split by colons", t, "123"
ReDim grow(0)
For i = 1 To 3
    ReDim Preserve grow(i)
    grow(i) = i * i
Next
Expect "ReDim Preserve in a loop", Join(grow, ","), ",1,4,9"
Dim kept(2)
kept(1) = "k"
Erase kept
Expect "Erase keeps a fixed array's size", UBound(kept) & IsEmpty(kept(1)), "2True"
ReDim gone(3)
Erase gone
t = 0
For Each item In gone
    t = t + 1
Next
Expect "Erase frees a dynamic array's elements", t & " " & IsArray(gone), "0 True"
Set h = Nothing
Expect "Set = Nothing", h Is Nothing, True

' ---- more documented cases and error numbers of the library
Expect "Trim", "[" & Trim("  a b  ") & "]", "[a b]"
Expect "LBound", LBound(Array(1, 2)), 0
Expect "UBound of Array()", UBound(Array()), -1
Expect "GetLocale", GetLocale(), 1033
Expect "Timer", Timer >= 0 And Timer < 86400, True
Expect "ScriptEngineBuildVersion", ScriptEngineBuildVersion > 0, True
Expect "IsArray IsObject", IsArray(Array()) & IsArray(1) & IsObject(New RegExp) & IsObject(1), "TrueFalseTrueFalse"
Expect "Join without a delimiter", Join(Array("a", "b")), "a b"
Expect "Split of an empty text", UBound(Split("")), -1
Expect "Replace from a start", Replace("abcabc", "b", "-", 3), "ca-c"
Expect "Replace a count", Replace("aaa", "a", "b", 1, 2), "bba"
Expect "Replace text compare", Replace("AbA", "a", "x", 1, -1, vbTextCompare), "xbx"
Expect "StrComp of Null", StrComp(Null, "a"), Null
Expect "Len of a number", Len(123), 3
Expect "Round of a negative", Round(-2.5), CDbl(-2)
Expect "CInt of a text", CInt("12"), 12
Expect "CLng rounds to even", CLng(3.5), CLng(4)
Expect "Sgn of 0", Sgn(0), 0
Expect "Fix of a positive", Fix(2.7), CDbl(2)
Expect "Hex of a fraction", Hex(10.5), "A"
Expect "InStr of Null", InStr(Null, "a"), Null
Expect "InStr of an empty text", InStr("abc", ""), 1
Expect "Mid past the end", Mid("abc", 5), ""
Expect "Left beyond the length", Left("ab", 5), "ab"
Expect "Chr of 0", Len(Chr(0)), 1
Expect "MonthName(2)", MonthName(2), "February"
Expect "DateSerial with a month past the year", Month(DateSerial(2026, 13, 1)) & Year(DateSerial(2026, 13, 1)), "12027"
On Error Resume Next
x = Chr(-1)
ExpectError "Chr(-1)", 5
x = Left("a", -1)
ExpectError "Left with a negative length", 5
x = Space(-1)
ExpectError "Space(-1)", 5
x = Asc("")
ExpectError "Asc of an empty text", 5
x = String(-1, "a")
ExpectError "String(-1)", 5
x = UBound(1)
ExpectError "UBound of a number", 13
x = Join(1)
ExpectError "Join of a number", 13
x = Filter(1, "a")
ExpectError "Filter of a number", 13
x = CDate("no date")
ExpectError "CDate of a text", 13
x = MonthName(13)
ExpectError "MonthName(13)", 5
x = WeekdayName(8)
ExpectError "WeekdayName(8)", 5
x = InStr(0, "a", "a")
ExpectError "InStr from 0", 5
x = Sgn("x")
ExpectError "Sgn of a text", 13
x = CStr(Null)
ExpectError "CStr(Null)", 94
x = DateAdd("x", 1, Now)
ExpectError "DateAdd of no interval", 5
x = FormatNumber("x")
ExpectError "FormatNumber of a text", 13
Set x = CreateObject("No.Such.Thing")
ExpectError "CreateObject of no class", 429
x = Split("a", ",", -2)
ExpectError "Split with a count below -1", 5
x = Round(1.5, -1)
ExpectError "Round to negative places", 5
x = Array(1, 2)(-1)
ExpectError "an index below the bounds", 9
x = "a" * 2
ExpectError "a text in arithmetic", 13
Set x = 5
ExpectError "Set of a number", 424
x = h.Item
ExpectError "a member of Nothing", 424
On Error GoTo 0

' ---- the Date subtype
Expect "VarType(Now)", VarType(Now), 7
Expect "TypeName(Date)", TypeName(Date), "Date"
Expect "IsDate of a date", IsDate(Now), True
Expect "IsDate of numbers, Empty, Null and a Boolean", IsDate(5) & IsDate(45000.5) & IsDate(CDbl(1)) & IsDate(Empty) & IsDate(Null) & IsDate(True), "FalseFalseFalseFalseFalseFalse"
Expect "IsDate of a date made from a number, and of a date text", IsDate(CDate(45000)) & IsDate("March 4, 2026"), "TrueTrue"
Expect "IsDate and CDate of a time alone", IsDate("10:45 PM") & IsDate("23:59:30") & " " & CDbl(CDate("6:00 AM")) & " " & Hour(CDate("10:45 PM")), "TrueTrue 0.25 22"
Expect "a date plus or minus a number is a date", TypeName(Date + 1) & " " & TypeName(DateSerial(2026, 1, 15) - 1), "Date Date"
Expect "two dates apart are a Double", TypeName(DateSerial(2026, 1, 15) - DateSerial(2026, 1, 1)) & " " & (DateSerial(2026, 1, 15) - DateSerial(2026, 1, 1)), "Double 14"
Expect "the date functions give dates", VarType(CDate("3/4/2026")) & VarType(DateAdd("d", 1, Now)) & VarType(DateValue("3/4/2026")) & VarType(TimeValue("10:00")) & VarType(Time) & VarType(TimeSerial(1, 2, 3)) & VarType(#2/3/2026#), "7777777"
Expect "a date as text", CStr(DateSerial(2026, 1, 15)), "1/15/2026"
Expect "a date and time as text", CStr(DateSerial(2026, 1, 15) + TimeSerial(13, 30, 15)), "1/15/2026 1:30:15 PM"
Expect "a time as text", "" & TimeSerial(9, 5, 0), "9:05:00 AM"
Expect "day 0 as text", CStr(CDate(0)), "12:00:00 AM"
Expect "a date literal as text", TypeName(#2/3/2026#) & " " & #2/3/2026#, "Date 2/3/2026"
Expect "a date after a day added", CStr(DateSerial(2026, 12, 31) + 1), "1/1/2027"
ExpectValue "a date in arithmetic is its number", CDbl(DateSerial(1900, 1, 1)), 2
Expect "dates compare", DateSerial(2026, 1, 2) > DateSerial(2026, 1, 1), True
Expect "a date equals its day number", DateSerial(1900, 1, 1) = 2, True

' ---- Nothing apart from Null and Empty
Dim heldNothing
Set heldNothing = Nothing
Expect "IsObject(Nothing)", IsObject(Nothing), True
Expect "IsNull(Nothing)", IsNull(Nothing), False
Expect "IsEmpty(Nothing)", IsEmpty(Nothing), False
Expect "TypeName(Nothing)", TypeName(Nothing), "Nothing"
Expect "VarType(Nothing)", VarType(Nothing), 9
Expect "a variable Set to Nothing", IsObject(heldNothing) & " " & IsNull(heldNothing) & " " & TypeName(heldNothing) & " " & (heldNothing Is Nothing), "True False Nothing True"
Expect "Null and Empty are not Nothing", TypeName(Null) & " " & IsObject(Null) & " " & IsObject(Empty), "Null False False"
Function GivesNothing()
    Set GivesNothing = Nothing
End Function
Expect "Nothing through a Function and a parameter", TypeName(GivesNothing()) & " " & (GivesNothing() Is Nothing), "Nothing True"

' ---- a name never declared nor assigned is Empty
Expect "a name never assigned", IsEmpty(neverNamedAnywhere), True
Expect "a name never assigned in arithmetic", neverNamedElsewhere + 1, 1
Expect "a name never assigned in a text", "[" & neverNamedInText & "]", "[]"
Function ReadsANameNeverAssigned()
    ReadsANameNeverAssigned = TypeName(notAssignedInHere)
End Function
Expect "a name never assigned in a routine", ReadsANameNeverAssigned(), "Empty"
Function CountsOnItsOwn()
    If IsEmpty(ownCount) Then ownCount = 0
    ownCount = ownCount + 1
    CountsOnItsOwn = ownCount
End Function
Expect "a name read then assigned in a routine is the routine's", CountsOnItsOwn() & CountsOnItsOwn(), "11"
Function ReadsAGlobalAssignedLater()
    ReadsAGlobalAssignedLater = assignedAfterTheRoutine
End Function
assignedAfterTheRoutine = 7
Expect "a routine reads a global the unit assigns after it", ReadsAGlobalAssignedLater(), 7

' ---- arrays without bounds
ReDim erased(2)
Erase erased
Dim neverDimensioned()
On Error Resume Next
x = UBound(erased)
ExpectError "UBound of an erased dynamic array", 9
x = LBound(erased)
ExpectError "LBound of an erased dynamic array", 9
x = UBound(neverDimensioned)
ExpectError "UBound of a dynamic array never dimensioned", 9
x = erased(0)
ExpectError "an element of an erased dynamic array", 9
On Error GoTo 0
Expect "an array without bounds is an array", IsArray(erased) & " " & IsArray(neverDimensioned), "True True"
ReDim Preserve neverDimensioned(1)
neverDimensioned(1) = "b"
Expect "ReDim of an array without bounds", UBound(neverDimensioned) & neverDimensioned(1), "1b"
Expect "Array() has bounds", UBound(Array()) & " " & LBound(Array()), "-1 0"

' ---- Execute and ExecuteGlobal
Dim sharedCount
sharedCount = 1
Execute "sharedCount = sharedCount + 1"
Expect "Execute at the unit's level", sharedCount, 2
Sub ExecuteInARoutine(byRefArg)
    Dim localCount
    localCount = 10
    Execute "localCount = localCount * 2 : sharedCount = sharedCount + localCount : byRefArg = ""set"""
    Expect "Execute reaches the routine's variables", localCount, 20
    Dim localObject
    Set localObject = New RegExp
    Execute "localObject.Pattern = ""a+"" : localObject.Global = Not localObject.Global"
    Expect "Execute reaches an object in the routine's variable", localObject.Pattern & " " & localObject.Global, "a+ True"
End Sub
Dim argumentOut
ExecuteInARoutine argumentOut
Expect "Execute writes the unit's variables", sharedCount, 22
Expect "Execute writes a parameter by reference", argumentOut, "set"
Execute "Dim ownOfThePiece : ownOfThePiece = 5 : sharedCount = ownOfThePiece"
Expect "Execute's own variable", sharedCount, 5
ExecuteGlobal "Function TwiceOf(n)" & vbCrLf & "    TwiceOf = n * 2" & vbCrLf & "End Function"
Expect "ExecuteGlobal defines a Function", TwiceOf(21), 42
ExecuteGlobal "Dim madeGlobal" & vbCrLf & "madeGlobal = ""g"""
Expect "ExecuteGlobal defines a variable", madeGlobal, "g"
ExecuteGlobal "Function NamedAlone()" & vbCrLf & "    NamedAlone = ""alone""" & vbCrLf & "End Function"
Expect "a Function of ExecuteGlobal called by its name alone", "" & NamedAlone, "alone"
ExecuteGlobal "onlyThePieceAssigns = 3"
Expect "a variable only ExecuteGlobal assigns", onlyThePieceAssigns, 3
Sub MakesALocalByExecute()
    Execute "madeInTheRoutine = 1"
End Sub
MakesALocalByExecute
Expect "a variable Execute makes in a routine ends with it", IsEmpty(madeInTheRoutine), True
Function KeepsWhatExecuteMakes(start)
    Execute "keptInTheRun = start : Dim keptDimmed : keptDimmed = ""d"""
    Expect "a variable Execute made, read by the routine's later statements", keptInTheRun & keptDimmed, start & "d"
    Execute "keptInTheRun = keptInTheRun + 1"
    Execute "keptInTheRun = keptInTheRun * 10"
    Expect "later Executes of the routine reach it", keptInTheRun, (start + 1) * 10
    If start < 2 Then Expect "each run of the routine has its own", KeepsWhatExecuteMakes(start + 1) & " " & keptInTheRun, "30 20"
    KeepsWhatExecuteMakes = keptInTheRun
End Function
Expect "the routine's value from what Execute made", KeepsWhatExecuteMakes(1), 20
Expect "gone once the routine returns", IsEmpty(keptInTheRun) & " " & IsEmpty(keptDimmed), "True True"
Class ExecutesInItsMembers
    Public Shown
    Private hidden
    Private Sub Class_Initialize()
        hidden = 3
    End Sub
    Private Function Doubled(n)
        Doubled = n * 2
    End Function
    Public Property Get Hidden3()
        Hidden3 = hidden
    End Property
    Public Sub Work()
        Execute "Shown = Doubled(hidden) : hidden = hidden + 1 : Me.Shown = Me.Shown & "":"" & Me.Hidden3 & TypeName(Me)"
    End Sub
    Public Function Through(text)
        Execute "Through = Eval(text)"
    End Function
End Class
Set executing = New ExecutesInItsMembers
executing.Work
Expect "Execute in a class's routine reaches Me, its fields and members", executing.Shown, "6:4ExecutesInItsMembers"
Expect "Execute in a class's routine sets the Function's value", executing.Through("1 + 1"), 2
Sub TakesItsArgument(ByRef given, ByVal copied)
    Expect "a Function of ExecuteGlobal named alone as an argument is called", given & " " & copied, "alone alone"
    given = "written"
End Sub
TakesItsArgument NamedAlone, NamedAlone
Expect "and stays a Function", "" & NamedAlone, "alone"
Sub WritesItsArgument(a)
    a = "made"
End Sub
WritesItsArgument neverBeforeNamed
Expect "a name that is nothing passed ByRef is still a new variable", neverBeforeNamed, "made"
ExecuteGlobal "Sub AddToShared(n)" & vbCrLf & "    sharedCount = sharedCount + n" & vbCrLf & "End Sub"
AddToShared 10
Expect "ExecuteGlobal defines a Sub", sharedCount, 15
Execute "AddToShared TwiceOf(1)"
Expect "a piece calls what an earlier piece defined", sharedCount, 17
ExecuteGlobal "Class MadeByText" & vbCrLf & "    Public Name" & vbCrLf & "    Private Sub Class_Initialize()" & vbCrLf & "        Name = ""made""" & vbCrLf & "    End Sub" & vbCrLf & "End Class"
Set madeObject = New MadeByText
Expect "ExecuteGlobal defines a Class", TypeName(madeObject) & " " & madeObject.Name, "MadeByText made"
Dim expression
expression = "sharedCount * 2"
Execute "sharedCount = " & expression
Expect "Execute of a text made at run time", sharedCount, 34
On Error Resume Next
Execute "x = "
ExpectError "a compile error in Execute", 1023
Execute "x = 1 2"
ExpectError "Expected end of statement in Execute", 1025
ExecuteGlobal "s = ""open"
ExpectError "Unterminated string constant in ExecuteGlobal", 1033
Execute "x = 1 / 0"
ExpectError "a run-time error in Execute", 11
Execute "Err.Raise 1234"
ExpectError "Err.Raise in Execute", 1234
Set x = New NoSuchClass
ExpectError "New of a class not defined", 506
On Error GoTo 0

' ---- the engine
Expect "ScriptEngine", ScriptEngine & " " & ScriptEngineMajorVersion & "." & ScriptEngineMinorVersion, "VBScript 5.8"

' ---- named constants
Expect "string constants", Len(vbCrLf) & Asc(vbCr) & Asc(vbLf) & Asc(vbTab) & Len(vbNullString) & Asc(vbNullChar) & Asc(vbFormFeed) & Asc(vbVerticalTab) & Len(vbNewLine), "2131090012112"
Expect "comparison constants", vbBinaryCompare & vbTextCompare, "01"
Expect "variant type constants", vbEmpty & vbNull & vbInteger & vbLong & vbSingle & vbDouble & vbCurrency & vbDate & vbString & vbObject & vbError & vbBoolean & vbVariant & vbDataObject & vbDecimal & vbByte & " " & vbArray, "0123456789101112131417 8192"
Expect "color constants", vbBlack & " " & vbRed & " " & vbGreen & " " & vbYellow & " " & vbBlue & " " & vbMagenta & " " & vbCyan & " " & vbWhite, "0 255 65280 65535 16711680 16711935 16776960 16777215"
Expect "day constants", vbSunday & vbMonday & vbTuesday & vbWednesday & vbThursday & vbFriday & vbSaturday & vbUseSystemDayOfWeek, "12345670"
Expect "week constants", vbUseSystem & vbFirstJan1 & vbFirstFourDays & vbFirstFullWeek, "0123"
Expect "date format constants", vbGeneralDate & vbLongDate & vbShortDate & vbLongTime & vbShortTime, "01234"
Expect "tristate constants", vbUseDefault & vbTrue & vbFalse, "-2-10"
Expect "message box constants", vbOKOnly & vbOKCancel & vbAbortRetryIgnore & vbYesNoCancel & vbYesNo & vbRetryCancel & " " & vbCritical & " " & vbQuestion & " " & vbExclamation & " " & vbInformation, "012345 16 32 48 64"
Expect "message box defaults", vbDefaultButton1 & " " & vbDefaultButton2 & " " & vbDefaultButton3 & " " & vbDefaultButton4 & " " & vbApplicationModal & " " & vbSystemModal, "0 256 512 768 0 4096"
Expect "message box options", vbMsgBoxHelpButton & " " & vbMsgBoxSetForeground & " " & vbMsgBoxRight & " " & vbMsgBoxRtlReading, "16384 65536 524288 1048576"
Expect "message box answers", vbOK & vbCancel & vbAbort & vbRetry & vbIgnore & vbYes & vbNo, "1234567"
Expect "vbObjectError", vbObjectError, -2147221504

Host.Print Checks & " checks, " & Failures & " failed"
