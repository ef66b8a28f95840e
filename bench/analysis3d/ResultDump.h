#pragma once
// The results a benchmark computed, written to a file (--dump FILE) or checked against one
// (--compare FILE), so that a change made for speed can show that it left them alone. Values are
// named; each is compared to 1e-10 relative or, where
// it is itself near zero (a lateral derivative of a symmetric plane), to 1e-10 of a thousandth
// of the largest value of its name. Every repeat is compared.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

class ResultDump
{
public:
    using Values = std::vector<std::pair<std::string, double>>;
    static constexpr double Tolerance = 1e-10;

    ResultDump(int argc, char **argv, int first)
    {
        if (argc > first + 1) {
            const std::string option = argv[first];
            if (option == "--dump") m_Mode = Dump;
            if (option == "--compare") m_Mode = Compare;
            m_Path = argv[first + 1];
        }
    }

    bool active() const { return m_Mode != None; }
    void add(Values v)
    {
        if (m_Repeats.empty()) m_Repeats.emplace_back();
        for (auto &x : v) m_Repeats.back().push_back(std::move(x));
    }
    void endRepeat() { m_Repeats.emplace_back(); }

    // Writes or compares; false when a value differs or the file cannot be used.
    bool finish()
    {
        while (!m_Repeats.empty() && m_Repeats.back().empty()) m_Repeats.pop_back();
        if (m_Mode == None) return true;
        if (m_Repeats.empty()) {
            std::printf("results: nothing to %s\n", m_Mode == Dump ? "dump" : "compare");
            return false;
        }
        if (m_Mode == Dump) {
            std::FILE *f = std::fopen(m_Path.c_str(), "w");
            if (!f) return false;
            for (const auto &[name, x] : m_Repeats.front()) std::fprintf(f, "%s\t%.17g\n", name.c_str(), x);
            const bool ok = std::fclose(f) == 0;
            std::printf("results: %zu values written to %s\n", m_Repeats.front().size(), m_Path.c_str());
            return ok;
        }
        Values reference;
        std::ifstream in(m_Path);
        std::string line;
        while (std::getline(in, line)) {
            const size_t tab = line.rfind('\t');
            if (tab != std::string::npos) reference.emplace_back(line.substr(0, tab), std::stod(line.substr(tab + 1)));
        }
        std::map<std::string, double> largest;
        for (const auto &[name, x] : reference) largest[name] = std::max(largest[name], std::fabs(x));
        bool ok = true;
        double worst = 0.0;
        std::string worstName;
        for (size_t r = 0; r < m_Repeats.size(); ++r) {
            const Values &v = m_Repeats[r];
            if (v.size() != reference.size()) {
                std::printf("results: repeat %zu has %zu values, the reference %zu\n", r, v.size(), reference.size());
                ok = false;
                continue;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                const auto &[name, x] = v[i];
                const double ref = reference[i].second;
                const double scale = std::max({std::fabs(ref), std::fabs(x), largest[name] * 1e-3, 1e-300});
                const double gap = std::fabs(x - ref) / scale;
                if (name != reference[i].first || !(gap <= Tolerance)) {
                    if (ok)
                        std::printf("results: repeat %zu value %zu (%s) is %.17g, the reference %.17g\n", r, i,
                                    name.c_str(), x, ref);
                    ok = false;
                }
                if (gap > worst) worst = gap, worstName = name;
            }
        }
        std::printf("results: %zu values x %zu repeats against %s: largest relative gap %.2e%s%s -> %s\n",
                    reference.size(), m_Repeats.size(), m_Path.c_str(), worst, worstName.empty() ? "" : " in ",
                    worstName.c_str(), ok ? "same" : "DIFFERENT");
        return ok;
    }

private:
    enum Mode { None, Dump, Compare } m_Mode = None;
    std::string m_Path;
    std::vector<Values> m_Repeats;
};
