#include "codes/decoders.h"

#include "codes/code_bytes.h"

namespace zemu::codes {

namespace {

// Bytes 0x21-0x5F of a katakana run stand for the half-width katakana
// 0xA1-0xDF; everything else in the run passes as it is.
inline uint8_t katakana_byte(int b) {
    return static_cast<uint8_t>(b >= 0x21 && b <= 0x5F ? b + 0x80 : b);
}

// At most one of the two modes is on. A shift-out run is a state of its
// own on top of them: it neither reads nor changes the modes, and ends
// at the shift-in, which is not written.
struct JisState {
    bool two_byte = false;
    bool katakana = false;
    bool shift_out = false;
};

// The bytes after an ESC. A designation switches the modes and writes
// nothing; ESC K hands its second byte back to the input; ESC H lets its
// second byte through undecoded. Anything else is not ours and is written
// as it came, but only up to a zero byte among the bytes read.
template <typename Reader, typename Put>
void read_escape(Reader& in, Put& put, JisState& st) {
    int e1 = in.next();
    int e2 = e1 < 0 ? -1 : in.next();
    if (e2 >= 0 && e1 == '$' && (e2 == 'B' || e2 == '@')) {
        st.two_byte = true, st.katakana = false;
    } else if (e2 >= 0 && e1 == '(' && (e2 == 'J' || e2 == 'B' || e2 == 'H')) {
        st.two_byte = false, st.katakana = false;
    } else if (e2 >= 0 && e1 == '(' && e2 == 'I') {
        st.two_byte = false, st.katakana = true;
    } else if (e1 == 'K') {
        st.two_byte = true, st.katakana = false;
        if (e2 >= 0) in.put_back();
    } else if (e1 == 'H') {
        st.two_byte = false, st.katakana = false;
        if (e2 >= 0) put(static_cast<uint8_t>(e2));
    } else {
        put(static_cast<uint8_t>(ESC));
        if (e1 > 0) {
            put(static_cast<uint8_t>(e1));
            if (e2 > 0) put(static_cast<uint8_t>(e2));
        }
    }
}

template <bool UNMARK>
void decode_jis_in(platform::Stream& input, platform::Stream& work1) {
    JisState st;
    run_decoder<3, UNMARK>(input, work1, [&st](int b, auto& in, auto& put) {
        if (st.shift_out) {
            if (b == SHIFT_IN) st.shift_out = false;
            else put(katakana_byte(b));
        } else if (b == SHIFT_OUT) {
            st.shift_out = true;
        } else if (b == ESC) {
            read_escape(in, put, st);
        } else if (st.two_byte) {
            int b2 = in.next();
            if (b2 < 0) return false;
            put_jis_pair(put, b, b2);
        } else if (st.katakana) {
            put(katakana_byte(b));
        } else {
            put(static_cast<uint8_t>(b));
        }
        return true;
    });
}

}  // namespace

void decode_jis(platform::Stream& input, platform::Stream& work1, bool keep) {
    if (keep) decode_jis_in<true>(input, work1);
    else decode_jis_in<false>(input, work1);
}

}  // namespace zemu::codes
