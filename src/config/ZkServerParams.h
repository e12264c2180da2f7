#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// What a server may set through the parameters it answers at start-up.
//
// The start-up answer comes over a connection that nothing authenticates yet, and what it stores
// lands in the user's settings file, above the bundle's product settings, for every later start.
// So a server sets only what belongs to the broker: the keys of the table in ZkServerParams.cpp
// (the site lists, the web addresses and pages, the notices and agreement texts, the time-outs,
// the registration and trade options), each only with a value of its form. Everything else is
// the client's or the user's and never comes from a server: the migration markers, how the
// bundle is read, the keep-alive, session tokens and session state, the registration state, the
// trust roots and the certificate password, the site in use and the last one reached, the
// remembered accounts, the user's choices. A key is matched exactly in its normalised spelling
// ("_" read as "-"); a look-alike (other case, blanks, a line break) is no key of the table.
//
// The forms:
// - Text: UTF-8 of at most kMaxTextBytes, no control characters but tab and line breaks.
// - Flag: "true", "false", "YES", "NO", "yes", "no", "1" or "0".
// - Integer: decimal digits, an optional leading "-", within the row's bounds.
// - Seconds: a decimal number (digits, an optional fraction), within the row's bounds.
// - Version: one to eight dot-separated groups of digits.
// - Day: "0" or eight digits, yyyyMMdd.
// - Colour: six or eight hexadecimal digits with or without "#", or a colour name.
// - Sites: server entries separated by ",": six ":"-separated fields, address, HTTP port,
//   socket port, HTTPS port, TLS port and name, the ports from 1 to 65535.
// - ServerAddress: host[:port] (a host name, a dotted address or a bracketed IPv6 one).
// - WebAddress: an http:// or https:// address of a host, without blanks or controls.
// - PagePath: a page of the bundle's web folder, "./html/…" and a query: relative, no "..".
// - BundleFile: a file of the bundle, relative, no "..".
// - Marquee: a service number and a count from 1 to 999 joined by "-".
// - Advertisement: "2", a web address (its "http://" may be left out) and a title, by ",".
// - Affiche: "yyyy-MM-dd", a flag letter, an announcement index and a web address, by ",".
// - Contracts: documents separated by ";", each a name and a web address joined by "|".
class ZkServerParams {
public:
    enum class Form {
        Text,
        Flag,
        Integer,
        Seconds,
        Version,
        Day,
        Colour,
        Sites,
        ServerAddress,
        WebAddress,
        PagePath,
        BundleFile,
        Marquee,
        Advertisement,
        Affiche,
        Contracts,
    };

    struct Rule {
        const char* key;  // as the broker's documents spell it
        Form form;
        double least = 0;  // Integer and Seconds only
        double most = 0;
        // The empty text, which its readers take for "none" (no announcement, no page of its
        // own, no update offered), is of every form here; a Text, Flag or Version may always be
        // empty, a number never is.
        bool mayBeEmpty = false;
    };

    static constexpr size_t kMaxTextBytes = size_t{32} << 10;

    // Why the server may not set key to value: not a key of the broker's, or the value is not of
    // its form. None when it may.
    static std::optional<std::string> problemWith(std::string_view key, std::string_view value);
    // The broker's row of a key, in any spelling the store takes for it.
    static const Rule* ruleOf(std::string_view key);
    static std::span<const Rule> rules();

    // Why a value is not of a form (bounds from the rule); none when it is.
    static std::optional<std::string> formProblem(const Rule& rule, std::string_view value);
    // host[:port]: why it is not one; none when it is.
    static std::optional<std::string> serverAddressFault(std::string_view address);
    // A key as it may be shown on one line of a log: printable ASCII as it is, the rest escaped.
    static std::string printable(std::string_view key);
};
