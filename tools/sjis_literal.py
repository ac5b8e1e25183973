# Prints each line of standard input as a C string literal of its Shift_JIS
# bytes, for the console texts written in Japanese.
import sys
def clit(s):
    b = s.encode('cp932'); out=''; prev_hex=False
    for c in b:
        if c>=0x80 or c<0x20:
            out+='\\x%02x'%c; prev_hex=True
        else:
            ch=chr(c)
            if prev_hex and ch in '0123456789abcdefABCDEF': out+='" "'
            if ch in '"\\': ch='\\'+ch
            out+=ch; prev_hex=False
    return '"'+out+'"'
for line in sys.stdin:
    print(clit(line.rstrip('\n')))
