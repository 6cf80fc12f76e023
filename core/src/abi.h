/* The one C entry point that the Rust bridge calls.
 *
 * Both directions are flat runs of records; a group is an open record, its
 * contents and a close record.  The record kinds are `vorn_record`, mirrored
 * by `Record` in src/bridge.rs; the delimiters, flags and statuses below are
 * mirrored there too, and a test of the bridge reads this header to check
 * that both sides agree.
 *
 * Input (the attribute's tokens and the item's tokens, one run each):
 *   record := kind:u8 flags:u8 len:u32le text[len]
 *   kind   := IDENT | PUNCT | LITERAL | OPEN | CLOSE
 *   flags  := punct: 1 = joint;  open/close: vorn_delim
 *   text   := ident: as displayed (r# kept); punct: the char; literal: source
 *
 * Output, on VORN_OK:
 *   record := kind:u8 flags:u8 ref:i32le len:u32le text[len]
 *   IDENT    a new identifier (text without r#, flags 1 = raw)
 *   PUNCT    a new punctuation character (flags 1 = joint)
 *   LITERAL  a new literal from its source text
 *   OPEN, CLOSE  a new group (flags: vorn_delim)
 *   USER     the user's item tree at input record `ref`: a leaf, or the whole
 *            group when `ref` names an open record; no text
 *   TEXT     fixed Rust source that the bridge has the compiler tokenize;
 *            its tokens carry the call-site span, and its `ref` is -1
 *   `ref` of the other kinds is the item record whose span the new token
 *   takes, or -1 for the call-site span.
 * On VORN_REFUSED and VORN_INTERNAL the output is a UTF-8 message; the
 * bridge reports an internal one as "vorn: internal error: <message>".
 *
 * Nothing thrown inside the engine crosses this boundary.  The output buffer
 * belongs to the caller once returned and is released with vorn_free. */
#ifndef VORN_ABI_H
#define VORN_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum vorn_record {
  VORN_RECORD_IDENT = 0,
  VORN_RECORD_PUNCT = 1,
  VORN_RECORD_LITERAL = 2,
  VORN_RECORD_OPEN = 3,
  VORN_RECORD_CLOSE = 4,
  VORN_RECORD_USER = 5,
  VORN_RECORD_TEXT = 6
};

enum vorn_delim { VORN_PAREN = 0, VORN_BRACE = 1, VORN_BRACKET = 2, VORN_NONE = 3 };

enum {
  VORN_ATTR_VORN = 0,
  VORN_ATTR_KESH = 1,
  VORN_FLAG_USED_LINKER = 1,
  VORN_OK = 0,
  VORN_REFUSED = 1,
  VORN_INTERNAL = 2
};

int32_t vorn_expand(uint32_t attr, uint32_t flags, const uint8_t* attr_input, size_t attr_len,
                    const uint8_t* input, size_t input_len, uint8_t** output,
                    size_t* output_len);
void vorn_free(uint8_t* output, size_t output_len);

#ifdef __cplusplus
}
#endif

#endif
