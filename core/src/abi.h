/* The one C entry point that the Rust bridge calls.
 *
 * Input: the item as a flat run of records, groups as Open ... Close.
 *   record := kind:u8 flags:u8 len:u32le text[len]
 *   kind   := 0 ident | 1 punct | 2 literal | 3 open | 4 close
 *   flags  := punct: 1 = joint;  open/close: delimiter 0 ( 1 { 2 [ 3 none
 *   text   := ident: as displayed (r# kept); punct: the char; literal: source
 *
 * Output, on status 0: records
 *   record := op:u8 flags:u8 ref:i32le len:u32le text[len]
 *   op     := 0 ident | 1 punct | 2 literal | 3 open | 4 close | 5 user
 *   ref    := user: the input record to hand back (a leaf, or a whole group
 *             when it names an open record); otherwise the input record whose
 *             span the new token takes, or -1 for the call-site span
 *   ident text is the name without r#; flags bit 1 marks a raw identifier
 * On status 1 (refusal) and 2 (internal error) the output is the message.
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

enum {
  VORN_ATTR_VORN = 0,
  VORN_ATTR_KESH = 1,
  VORN_FLAG_USED_LINKER = 1,
  VORN_OK = 0,
  VORN_REFUSED = 1,
  VORN_INTERNAL = 2
};

int32_t vorn_expand(uint32_t attr, uint32_t flags, const uint8_t* input, size_t input_len,
                    uint8_t** output, size_t* output_len);
void vorn_free(uint8_t* output, size_t output_len);

#ifdef __cplusplus
}
#endif

#endif
