#pragma once
// Pictures as the bytes a server would send, sound and hostile, for the download tests
// and the picture benchmark. Plain bytes: nothing here decodes or links the engine.
#include <cstddef>
#include <cstdint>
#include <string>

namespace crane::picture_maker {

// A w x h picture of one colour.
std::string png_bytes(int w, int h, std::uint8_t r = 200, std::uint8_t g = 40, std::uint8_t b = 40);
std::string jpeg_bytes(int w, int h);
// A PNG signature and IHDR claiming w x h, followed by a little junk and no pixels.
std::string png_header_claiming(std::uint32_t w, std::uint32_t h);

// Pictures with detail (gradients and stripes), closer to a real banner than one colour.
std::string detailed_png_bytes(int w, int h);
std::string detailed_jpeg_bytes(int w, int h);
// The same picture as detailed_png_bytes, Adam7-interlaced (stored, uncompressed).
std::string detailed_interlaced_png_bytes(int w, int h);

// Hostile pictures, each small on the wire:
// a 16 x 16 PNG whose first image-data chunk claims `claimed` bytes and holds a few;
std::string png_claiming_chunk_length(std::uint32_t claimed);
// a w x h PNG whose image data inflates to about `inflated` bytes (1032 to 1 at best);
std::string png_inflating_to(int w, int h, std::uint64_t inflated);
// a valid w x h PNG whose image data starts with an empty chunk;
std::string png_with_empty_first_data_chunk(int w, int h);
// a 64 x 32 PNG with `bytes` worth of copies of one small chunk before its data;
std::string png_with_chunks_before_data(const char* type, const std::string& data, std::size_t bytes);
// a grey progressive w x h JPEG of one DC scan then `extra_scans` scans with no data;
std::string progressive_jpeg_with_empty_scans(int w, int h, int extra_scans);
// a w x h JPEG that first defines a Huffman table whose code counts add up to 300.
std::string jpeg_with_oversized_huffman_table(int w, int h);

}  // namespace crane::picture_maker
