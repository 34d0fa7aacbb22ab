/*
 * Parses a Content-Security-Policy string into ordered directives, adds nonce and hash sources to
 * script-src and style-src, and writes the directives back out. Directives keep their original
 * order; one that is missing is appended at the end. Output is joined with "; " and single spaces,
 * so the input's own spacing and empty segments are not kept.
 */
#include "shell/content_policy.h"

#include <algorithm>

namespace stallwise::shell {
namespace {

// A directive's first word is its name; the rest are its sources, in their original order.
struct Directive {
    std::string name;
    std::vector<std::string> sources;
};

// Returns an empty view when the text is all blanks.
std::string_view trim(std::string_view text) {
    const auto blank = " \t\r\n";
    const auto first = text.find_first_not_of(blank);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(blank);
    return text.substr(first, last - first + 1);
}

std::vector<std::string> split_words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto start = text.find_first_not_of(" \t\r\n", pos);
        if (start == std::string_view::npos) break;
        auto end = text.find_first_of(" \t\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        words.emplace_back(text.substr(start, end - start));
        pos = end;
    }
    return words;
}

// The `<=` bound makes the text after the last ';' count as a segment. For "a b; c", the segments
// are "a b" and "c"; the step past the end then stops the loop. Empty segments, from ";;", a
// trailing ';' or an empty policy, add nothing.
std::vector<Directive> parse(std::string_view policy) {
    std::vector<Directive> directives;
    std::size_t pos = 0;
    while (pos <= policy.size()) {
        auto end = policy.find(';', pos);
        if (end == std::string_view::npos) end = policy.size();
        auto words = split_words(trim(policy.substr(pos, end - pos)));
        if (!words.empty()) {
            Directive directive{words.front(), {}};
            directive.sources.assign(words.begin() + 1, words.end());
            directives.push_back(std::move(directive));
        }
        pos = end + 1;
    }
    return directives;
}

// Linear check, so a source already present keeps its place and is not repeated.
void add(std::vector<std::string>& sources, std::string source) {
    if (std::find(sources.begin(), sources.end(), source) == sources.end()) sources.push_back(std::move(source));
}

// The lookup takes the first directive with the name; a later duplicate is left untouched.
void extend(std::vector<Directive>& directives, std::string_view name, const std::vector<std::string>& nonces,
            std::span<const std::string_view> first_hashes, std::span<const std::string_view> second_hashes) {
    // With nothing to add, even an absent directive stays absent.
    if (nonces.empty() && first_hashes.empty() && second_hashes.empty()) return;
    auto it = std::find_if(directives.begin(), directives.end(), [&](const Directive& d) { return d.name == name; });
    if (it == directives.end()) {
        directives.push_back(Directive{std::string(name), {}});
        it = directives.end() - 1;
    }
    auto& sources = it->sources;
    // 'self' goes to the front only if it is nowhere in the list; an existing one keeps its
    // position.
    if (std::find(sources.begin(), sources.end(), "'self'") == sources.end()) sources.insert(sources.begin(), "'self'");
    for (const auto& nonce : nonces) add(sources, "'nonce-" + nonce + "'");
    for (const auto hash : first_hashes) add(sources, std::string(hash));
    for (const auto hash : second_hashes) add(sources, std::string(hash));
}

}  // namespace

// Example: policy "default-src 'self'", script nonce "7" and one global hash h. This yields
// "default-src 'self'; script-src 'self' 'nonce-7' h". style-src gets no page hashes, since its
// second hash list is empty.
std::string compose_content_policy(std::string_view policy, const PolicySources& sources) {
    auto directives = parse(policy);
    extend(directives, "script-src", sources.script_nonces, sources.global_script_hashes, sources.page_script_hashes);
    extend(directives, "style-src", sources.style_nonces, sources.style_hashes, {});
    std::string out;
    for (const auto& directive : directives) {
        if (!out.empty()) out += "; ";
        out += directive.name;
        for (const auto& source : directive.sources) {
            out += ' ';
            out += source;
        }
    }
    return out;
}

}  // namespace stallwise::shell
