/* The one C entry point that the Rust bridge calls.
 *
 * Input: the attribute's tokens and the item's tokens, one run of records
 * each (abi.def: kind, flags, text; a group is an OPEN record, its contents
 * and a CLOSE record).  An identifier's text is as displayed (`r#` kept),
 * a name (is_name_text, token.h) or `$crate`; a punctuation's its one
 * character, a literal's its source.  Beside them the
 * caller's switches (flags) and the run-time crate's version (`version`,
 * not empty, ASCII letters, digits, `.`, `-` and `+`: a crate version),
 * which names the symbols that traced functions call.
 *
 * The answer, a status and a buffer:
 *   VORN_OK        an expansion: a template, Rust source with holes that
 *                  name the input's records (template.h describes them),
 *                  and its cut at the holes (abi.def), so that the bridge
 *                  does not scan the text.
 *   VORN_SYNTAX    the item does not parse: at:i32le and the message, which
 *                  the bridge renders as compile_error! at that record.
 *   VORN_REFUSED   the item is refused: the message, which the bridge raises
 *                  as a panic.
 *   VORN_INTERNAL  a fault of the exchange itself: the message.
 *
 * Nothing is thrown inside the engine, so nothing crosses this boundary.
 * The buffer belongs to the caller once returned and is released with
 * vorn_free; it is null only when even that could not be allocated. */
#ifndef VORN_ABI_H
#define VORN_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VORN_RECORD(name, value) VORN_RECORD_##name = value,
#define VORN_DELIM(name, value)
#define VORN_SEGMENT(name, value)
#define VORN_CONST(name, value)
enum vorn_record {
#include "abi.def"
};
#undef VORN_RECORD
#undef VORN_DELIM
#define VORN_RECORD(name, value)
#define VORN_DELIM(name, value) VORN_##name = value,
enum vorn_delim {
#include "abi.def"
};
#undef VORN_DELIM
#undef VORN_SEGMENT
#define VORN_DELIM(name, value)
#define VORN_SEGMENT(name, value) VORN_SEGMENT_##name = value,
enum vorn_segment {
#include "abi.def"
};
#undef VORN_SEGMENT
#undef VORN_CONST
#define VORN_SEGMENT(name, value)
#define VORN_CONST(name, value) VORN_##name = value,
enum vorn_const {
#include "abi.def"
};
#undef VORN_RECORD
#undef VORN_DELIM
#undef VORN_SEGMENT
#undef VORN_CONST
int32_t vorn_expand(uint32_t attr, uint32_t flags, const uint8_t* version, size_t version_len,
                    const uint8_t* attr_input, size_t attr_len, const uint8_t* input,
                    size_t input_len, uint8_t** output, size_t* output_len);
void vorn_free(uint8_t* output, size_t output_len);

#ifdef __cplusplus
}
#endif

#endif
