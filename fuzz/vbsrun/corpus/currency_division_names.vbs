On Error Resume Next
c = CCur("922337203685477.5807")
d = c + CCur(0.0001)
e = -CCur("-922337203685477.5808")
f = CCur("1.23455") * CCur("-0.00015") / CSng(3)
g = Round(CCur(2.5)) & Int(CCur(-1.5)) & Abs(c) & Fix(-c)
h = CSng(1) / CSng(3) + CSng(1) / 2 + CInt(1) / CInt(2)
k = 2147483647 + 1 & TypeName(2147483648) & VarType(-2147483648)
m = (-65536 * 65536) * (32768 * 65536) \ -1
NoSuchRoutine 1, c
n = NoSuchFunction(h)
Set o = New RegExp
o.NoSuchMember
