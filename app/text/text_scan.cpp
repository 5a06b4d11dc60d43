/*
 * Runs one search a budget at a time. Without folding, the matcher reads the text's bytes
 * directly, and a match is kept only if both its ends fall between characters. With folding, fill
 * turns a chunk of characters into folded bytes and records where each began in origins_, and
 * step_folded matches in that buffer and maps a match back to text offsets. A backward scan starts
 * at reach_, so that a match ending past `from` is still seen, and reads the reversed needle.
 * found decides whether a match is the one sought, ends the scan, or is passed by.
 */
#include "text/text_scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>

#include "text/case_folding.h"
#include "text/text_characters.h"

namespace vantrel {

namespace {

// Folded bytes the largest chunk holds, a character's more at most.
constexpr std::size_t chunk_bytes = 1024;
constexpr std::size_t npos = std::string::npos;

std::size_t sum_or_max(std::size_t a, std::size_t b) {
    return a > npos - b ? npos : a + b;
}

}  // namespace

TextScan::TextScan(const TextSearch& search, Direction direction, std::size_t from,
                   std::size_t bound)
    : matcher_(direction == Direction::forward ? search.forward_ : search.backward_),
      forward_(direction == Direction::forward),
      folded_(!search.case_sensitive_),
      from_(from),
      bound_(bound),
      done_(search.empty() || (forward_ ? from >= bound : bound >= from)) {
    if (done_) return;
    // A match that starts before `bound` (forward) or `from` (backward) ends before this.
    reach_ = sum_or_max(forward_ ? bound : from, search.longest_match() - 1);
    if (folded_) {
        // Four bytes beyond a chunk, because the last character folded into it may go past its
        // room by up to three bytes.
        buffer_ = std::make_unique_for_overwrite<unsigned char[]>(chunk_bytes + 4);
        // The ring spans the needle, a whole chunk with its overshoot and the boundary after it,
        // so the origin of a match that began in an earlier chunk is still there when the match
        // completes.
        origins_size_ = std::bit_ceil(matcher_->size() + chunk_bytes + 8);
        origins_ = std::make_unique_for_overwrite<std::size_t[]>(origins_size_);
    }
}

bool TextScan::step(std::string_view text, std::size_t work) {
    if (done_) return true;
    if (!begun_) begin(text);
    const std::size_t budget = std::max<std::size_t>(work, 1);
    std::size_t used = 0;
    while (!done_ && used < budget) {
        if (folded_) {
            step_folded(text, used, budget);
        } else {
            step_bytes(text, used, budget);
        }
    }
    work_done_ += used;
    return done_;
}

void TextScan::begin(std::string_view text) {
    begun_ = true;
    if (forward_) {
        at_ = std::min(from_, text.size());
        if (folded_) {
            // Folded characters are read whole, from a boundary.
            while (inside_sequence(text, at_))
                ++at_;
        }
    } else {
        // Backward reading starts at reach_, past `from`, so a match that starts before `from` but
        // ends after it is read whole.
        at_ = std::min(reach_, text.size());
        if (folded_) {
            while (inside_sequence(text, at_))
                --at_;
        }
    }
}

void TextScan::step_bytes(std::string_view text, std::size_t& work, std::size_t budget) {
    const auto* base = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t stop = forward_ ? std::min(reach_, text.size()) : bound_;
    if (forward_ ? at_ >= stop : at_ <= stop) {
        done_ = true;
        return;
    }
    const unsigned char* at =
        forward_ ? matcher_->feed<true>(base + at_, base + stop, state_, work, budget)
                 : matcher_->feed<false>(base + at_, base + stop, state_, work, budget);
    at_ = static_cast<std::size_t>(at - base);
    if (state_ != matcher_->size()) return;
    // Forward, at_ is just past the match; backward, it is at the match's first byte.
    const std::size_t begin = forward_ ? at_ - state_ : at_;
    const std::size_t end = begin + state_;
    // Raw bytes can match partway into a character, so such a match is passed by.
    if (!inside_sequence(text, begin) && !inside_sequence(text, end)) found(begin, end);
}

void TextScan::step_folded(std::string_view text, std::size_t& work, std::size_t budget) {
    if (read_ == filled_) {
        // Forward, once no partial match is held and reading has passed bound_, every match still
        // to come starts at or after bound_.
        const bool past =
            forward_ ? (state_ == 0 && at_ >= bound_) || at_ >= std::min(reach_, text.size())
                     : at_ <= bound_;
        if (past) {
            done_ = true;
            return;
        }
        if (forward_) {
            fill<true>(text, work, budget);
        } else {
            fill<false>(text, work, budget);
        }
        // A fill that has used up the budget leaves its chunk to be matched in the next step.
        if (work >= budget) return;
    }
    const unsigned char* at =
        matcher_->feed<true>(buffer_.get() + read_, buffer_.get() + filled_, state_, work, budget);
    read_ = static_cast<std::size_t>(at - buffer_.get());
    if (state_ != matcher_->size()) return;
    // The folded index just past the match. For example, with 100 bytes folded, 40 of them in this
    // chunk and 10 read, last is 70.
    const std::size_t last = folded_count_ - filled_ + read_;
    const auto first_end = origin(last - state_);
    const auto last_end = origin(last);
    // A match that starts or ends inside a folded character does not fall on character boundaries
    // in the text, so it is passed by.
    if (!first_end || !last_end) return;
    if (forward_) {
        found(*first_end, *last_end);
    } else {
        // Backward, the match's first folded byte maps to its higher end.
        found(*last_end, *first_end);
    }
}

template <bool forward>
void TextScan::fill(std::string_view text, std::size_t& work, std::size_t budget) {
    // ASCII, most of what boards send, folded by a table of what fold_case gives.
    static const std::array<unsigned char, 128> ascii = [] {
        std::array<unsigned char, 128> folded{};
        for (char32_t code = 0; code < 128; ++code)
            folded[code] = static_cast<unsigned char>(fold_case(code));
        return folded;
    }();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t mask = origins_size_ - 1;
    const std::size_t stop = forward ? std::min(reach_, text.size()) : bound_;
    // Bytes read and folded bytes written alike, so that a step stays near its budget.
    const std::size_t room = std::min(chunk_, budget > work ? budget - work : 1);
    // The room grows 16, 32, 64 and so on up to 1024.
    chunk_ = std::min(2 * chunk_, chunk_bytes);
    std::size_t* origins = origins_.get();
    unsigned char* out = buffer_.get();
    std::size_t filled = 0;
    std::size_t count = folded_count_;
    std::size_t at = at_;
    do {
        const unsigned char byte = forward ? bytes[at] : bytes[at - 1];
        // Forward, this is the offset where the character starts; backward, it is the offset where
        // the character ends.
        origins[count & mask] = at;
        if (byte < 0x80) {
            out[filled++] = ascii[byte];
            ++count;
            at = forward ? at + 1 : at - 1;
            continue;
        }
        const TextCharacter character =
            forward ? character_at(text, at) : character_before(text, at);
        const std::size_t length = encode_character(fold_case(character.code), out + filled);
        // The backward matcher holds the needle reversed byte for byte, so each folded character
        // is reversed too.
        if (!forward) std::reverse(out + filled, out + filled + length);
        for (std::size_t k = 1; k < length; ++k)
            origins[(count + k) & mask] = npos;
        filled += length;
        count += length;
        at = forward ? at + character.length : at - character.length;
    } while (filled < room &&
             (forward ? at < stop && at - at_ < room : at > stop && at_ - at < room));
    // The boundary after the chunk, where the next one starts.
    origins[count & mask] = at;
    work += forward ? at - at_ : at_ - at;
    filled_ = filled;
    read_ = 0;
    folded_count_ = count;
    at_ = at;
}

std::optional<std::size_t> TextScan::origin(std::size_t folded) const {
    const std::size_t offset = origins_[folded & (origins_size_ - 1)];
    if (offset == npos) return std::nullopt;
    return offset;
}

void TextScan::found(std::size_t begin, std::size_t end) {
    // Forward, a match at or after bound_ means none is left before it; backward, a match before
    // bound_ means none is left at or above bound_.
    if (forward_ ? begin >= bound_ : begin < bound_) {
        // The first match found forward starts first, the first found backward last.
        done_ = true;
    } else if (forward_ || begin < from_) {
        match_ = TextMatch{begin, end};
        done_ = true;
    }
}

}  // namespace vantrel
