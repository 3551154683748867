/*
 * Turns a finished Tournament into a text report, a JSON document and a heat-map picture, all
 * recomputed from t.Fights by shared helpers. Matrix counts seat-1 wins for each ordered pair,
 * indexed by position in t.Machines; Overall, Pairs and Stories fold the same fights into
 * per-machine, per-unordered-pair and per-side rates, and Interval95 bounds a Rate. Every report
 * relies on AgainstStanding lining up with Machines index by index, and on Fired, Hits and Damage
 * having kCatalogueWeapons entries, as RunTournament builds them.
 */
#include "tournament/tournament_report.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "catalogue/catalogue.h"
#include "data/names.h"
#include "screens/screen_rules.h"

namespace {

struct Rate {
    std::int64_t Wins = 0;
    std::int64_t Fights = 0;
    // With no fights the share is 0 rather than a division by zero, so an empty cell reads as 0 %.
    double Share() const { return Fights ? double(Wins) / double(Fights) : 0.0; }
};

// The Wilson score interval: honest at rates near 0 or 1 and with few fights.
void Interval95(const Rate& r, double& low, double& high) {
    // No fights give no information, so the interval is the whole range from 0 to 1.
    if (r.Fights == 0) {
        low = 0;
        high = 1;
        return;
    }
    // Worked example: 5 wins of 10 gives p 0.5, centre (0.5 + 0.192) / 1.384 = 0.5, half 1.96 ×
    // sqrt(0.025 + 0.0096) / 1.384 ≈ 0.263, so about 0.237 to 0.763.
    constexpr double z = 1.96;
    const double n = double(r.Fights), p = r.Share();
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    low = centre - half;
    high = centre + half;
}

// Linear search by position in t.Machines; -1 when the id is not there, which Stories checks
// before using it.
int IndexOf(const Tournament& t, std::int32_t id) {
    for (std::size_t i = 0; i < t.Machines.size(); ++i)
        if (t.Machines[i] == id) return int(i);
    return -1;
}

// Seat 1's wins of each ordered pair.
std::vector<std::vector<Rate>> Matrix(const Tournament& t) {
    const std::size_t n = t.Machines.size();
    std::vector<std::vector<Rate>> m(n, std::vector<Rate>(n));
    // Double knock-outs and cap draws add a fight to the cell but no win, so a cell's share is
    // seat 1's wins only.
    for (const Tournament::Fight& f : t.Fights) {
        Rate& r = m[IndexOf(t, f.First)][IndexOf(t, f.Second)];
        ++r.Fights;
        r.Wins += f.Outcome.Winner == 1;
    }
    return m;
}

// A machine's fights against the other machines, from either seat.
Rate Overall(const Tournament& t, std::int32_t id) {
    Rate r;
    for (const Tournament::Fight& f : t.Fights) {
        // Mirror fights are skipped because one machine would win and lose the same fight; a win
        // counts when the winning seat is the one this machine sat in.
        if (f.First == f.Second || (f.First != id && f.Second != id)) continue;
        ++r.Fights;
        r.Wins += f.Outcome.Winner == (f.First == id ? 1 : 2);
    }
    return r;
}

std::string NameOf(std::int32_t id) {
    const char* name = MachineName(id);
    // A machine without a name shows as "#" and its id.
    return name ? name : "#" + std::to_string(id);
}

std::string WeaponNameOf(int number) {
    const char* name = WeaponName(CatalogueWeapon(number)->NameCode);
    return name ? name : "#" + std::to_string(number);
}

double MeanFrames(const Tournament& t) {
    double sum = 0;
    for (const Tournament::Fight& f : t.Fights) sum += f.Outcome.Frames;
    return t.Fights.empty() ? 0 : sum / double(t.Fights.size());
}

int Count(const Tournament& t, std::int32_t winner) {
    int n = 0;
    for (const Tournament::Fight& f : t.Fights) n += f.Outcome.Winner == winner;
    return n;
}

std::string Percent(double share) {
    char text[16];
    // Three characters wide with no decimals: 0.5 gives " 50", 0.07 gives "  7", which keeps the
    // table's columns aligned.
    std::snprintf(text, sizeof text, "%3.0f", share * 100);
    return text;
}

// Two machines' fights from both seats, and how many the one that won more took.
struct Pair {
    std::int32_t Stronger, Weaker;
    Rate StrongerWins;
};

// A pair is one-sided when one machine wins more than this share of all their fights.
constexpr double kOneSided = 0.85;

// Each unordered pair once (j after i), pooling the fights from both seatings; both rates share
// the same fight count. Example: of 40 fights a wins 30 and b 6 with 4 draws, so a is the stronger
// at 0.75, not one-sided. A tie goes to the machine earlier in t.Machines.
std::vector<Pair> Pairs(const Tournament& t) {
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < t.Machines.size(); ++i)
        for (std::size_t j = i + 1; j < t.Machines.size(); ++j) {
            const std::int32_t a = t.Machines[i], b = t.Machines[j];
            Rate ra, rb;
            for (const Tournament::Fight& f : t.Fights) {
                if (!((f.First == a && f.Second == b) || (f.First == b && f.Second == a))) continue;
                ++ra.Fights;
                ++rb.Fights;
                ra.Wins += f.Outcome.Winner == (f.First == a ? 1 : 2);
                rb.Wins += f.Outcome.Winner == (f.First == b ? 1 : 2);
            }
            pairs.push_back(ra.Wins >= rb.Wins ? Pair{a, b, ra} : Pair{b, a, rb});
        }
    return pairs;
}

// A story as the tournament saw it: the seat-1 computer players of the side's
// machines against each opponent, in the ladder's order. The third force's only
// machine has no patterns to play, so every machine stands in for it.
struct StoryStep {
    std::int32_t Opponent;
    Rate Players;
};
struct Story {
    const char* Side;
    std::vector<std::int32_t> Players;
    std::vector<StoryStep> Steps;
};

std::vector<Story> Stories(const Tournament& t, const std::vector<std::vector<Rate>>& matrix) {
    constexpr struct {
        std::int32_t Faction;
        const char* Side;
    } kSides[] = {{kPetS, "PetS"}, {kAps, "Aps"}, {kThirdForce, "third force"}};
    std::vector<Story> stories;
    for (const auto& side : kSides) {
        Story story{side.Side, {}, {}};
        for (std::int32_t id : t.Machines)
            if (CatalogueMachine(id)->Faction == side.Faction) story.Players.push_back(id);
        if (story.Players.empty()) story.Players = t.Machines;
        std::int32_t opponents[kLongestStory];
        // StoryOpponents fills the array and returns how many opponents the side's ladder has.
        const int count = StoryOpponents(side.Faction, opponents);
        for (int k = 0; k < count; ++k) {
            StoryStep step{opponents[k], {}};
            const int column = IndexOf(t, step.Opponent);
            for (std::int32_t id : story.Players) {
                // An opponent outside the tournament has column -1 and adds nothing, so its step
                // shows zero fights; a machine is never counted against itself.
                if (column < 0 || id == step.Opponent) continue;
                // Read from the matrix, so only fights with the side's machine on seat 1 count.
                const Rate& r = matrix[IndexOf(t, id)][column];
                step.Players.Fights += r.Fights;
                step.Players.Wins += r.Wins;
            }
            story.Steps.push_back(step);
        }
        stories.push_back(std::move(story));
    }
    return stories;
}

}  // namespace

void PrintTournament(const Tournament& t, std::ostream& out) {
    const auto matrix = Matrix(t);
    out << "win rate of the row's machine on seat 1 against the column's on seat 2, in %\n";
    char cell[64];
    // Twelve blank characters over the row-name column; each header cell is a space and five
    // letters, matching the six characters of "   " plus a three-character Percent in each row.
    std::snprintf(cell, sizeof cell, "%-12s", "");
    out << cell;
    for (std::int32_t id : t.Machines) {
        std::snprintf(cell, sizeof cell, " %5.5s", NameOf(id).c_str());
        out << cell;
    }
    out << "\n";
    for (std::size_t a = 0; a < t.Machines.size(); ++a) {
        std::snprintf(cell, sizeof cell, "%-12.12s", NameOf(t.Machines[a]).c_str());
        out << cell;
        for (std::size_t b = 0; b < t.Machines.size(); ++b) out << "   " << Percent(matrix[a][b].Share());
        out << "\n";
    }

    out << "\noverall win rate against the other machines (95 % interval)\n";
    for (std::int32_t id : t.Machines) {
        const Rate r = Overall(t, id);
        double low, high;
        Interval95(r, low, high);
        std::snprintf(cell, sizeof cell, "%-12s %5.1f %%  (%4.1f - %4.1f)  of %lld\n", NameOf(id).c_str(),
                      r.Share() * 100, low * 100, high * 100, static_cast<long long>(r.Fights));
        out << cell;
    }

    out << "\nweapon               fired     hits   damage\n";
    for (int n = 0; n < kCatalogueWeapons; ++n) {
        // Weapons that neither fired nor hit are left out of the text; the JSON lists all of them.
        if (t.Fired[n] == 0 && t.Hits[n] == 0) continue;
        std::snprintf(cell, sizeof cell, "%2d %-14s %8lld %8lld %8lld\n", n, WeaponNameOf(n).c_str(),
                      static_cast<long long>(t.Fired[n]), static_cast<long long>(t.Hits[n]),
                      static_cast<long long>(t.Damage[n]));
        out << cell;
    }
    out << "\none-sided pairs: one machine wins over " << Percent(kOneSided) << " % of the pair's fights\n";
    int oneSided = 0;
    for (const Pair& p : Pairs(t))
        if (p.StrongerWins.Share() > kOneSided) {
            std::snprintf(cell, sizeof cell, "%-12s over %-12s %5.1f %%\n", NameOf(p.Stronger).c_str(),
                          NameOf(p.Weaker).c_str(), p.StrongerWins.Share() * 100);
            out << cell;
            ++oneSided;
        }
    // Prints "none" so an empty section is still visible.
    if (oneSided == 0) out << "none\n";

    out << "\nstory ladders: the side's computer players on seat 1 against each opponent in turn, in %\n";
    for (const Story& story : Stories(t, matrix)) {
        out << story.Side << ":";
        for (const StoryStep& step : story.Steps)
            out << " " << NameOf(step.Opponent) << " " << Percent(step.Players.Share()).substr(1);
        out << "\n";
    }

    out << "\nagainst Lizard standing still (the computer on seat 2)\n";
    // Uses index i into AgainstStanding because RunTournament fills it in t.Machines order. Winner
    // 2 is the tested machine on seat 2; 1 or 0 prints "falls".
    for (std::size_t i = 0; i < t.Machines.size(); ++i) {
        const FightOutcome& o = t.AgainstStanding[i];
        std::snprintf(cell, sizeof cell, "%-12s %s after %d frames\n", NameOf(t.Machines[i]).c_str(),
                      o.Winner == 2            ? "wins"
                      : o.Winner == kDrawByCap ? "never wins"
                                               : "falls",
                      int(o.Frames));
        out << cell;
    }
    // The mean includes cap draws at their capped length.
    out << "\nfights " << t.Fights.size() << ", mean length " << int(std::lround(MeanFrames(t))) << " frames, "
        << "double knock-outs " << Count(t, 0) << ", draws by the cap of " << t.FramesCap << " frames "
        << Count(t, kDrawByCap) << "\n";
}

// Fuller than the text: every fight with its seed and start, raw win and fight counts, and every
// weapon number. With nlohmann::json's default object type the keys come out sorted, not in the
// order written below.
nlohmann::json TournamentJson(const Tournament& t) {
    const auto matrix = Matrix(t);
    nlohmann::json machines = nlohmann::json::array(), rows = nlohmann::json::array();
    for (std::size_t a = 0; a < t.Machines.size(); ++a) {
        const std::int32_t id = t.Machines[a];
        const Rate r = Overall(t, id);
        double low, high;
        Interval95(r, low, high);
        machines.push_back({{"id", id},
                            {"name", NameOf(id)},
                            {"wins", r.Wins},
                            {"fights", r.Fights},
                            {"win_rate", r.Share()},
                            {"interval95", {low, high}}});
        nlohmann::json row = nlohmann::json::array();
        for (std::size_t b = 0; b < t.Machines.size(); ++b) row.push_back(matrix[a][b].Share());
        rows.push_back(std::move(row));
    }
    nlohmann::json weapons = nlohmann::json::array();
    for (int n = 0; n < kCatalogueWeapons; ++n)
        weapons.push_back({{"number", n},
                           {"name", WeaponNameOf(n)},
                           {"fired", t.Fired[n]},
                           {"hits", t.Hits[n]},
                           {"damage", t.Damage[n]}});
    nlohmann::json fights = nlohmann::json::array();
    for (const Tournament::Fight& f : t.Fights)
        fights.push_back({{"first", f.First},
                          {"second", f.Second},
                          {"fight", f.Number},
                          {"seed", f.Seed},
                          {"random_state", f.Start.RandomState},
                          {"waits", f.Start.Waits},
                          {"winner", f.Outcome.Winner},
                          {"frames", f.Outcome.Frames}});
    nlohmann::json standing = nlohmann::json::array();
    for (std::size_t i = 0; i < t.Machines.size(); ++i)
        standing.push_back({{"id", t.Machines[i]},
                            {"name", NameOf(t.Machines[i])},
                            {"winner", t.AgainstStanding[i].Winner},
                            {"frames", t.AgainstStanding[i].Frames}});
    nlohmann::json oneSided = nlohmann::json::array();
    // The same threshold and strict comparison as the text, so both list the same pairs.
    for (const Pair& p : Pairs(t))
        if (p.StrongerWins.Share() > kOneSided)
            oneSided.push_back({{"stronger", p.Stronger}, {"weaker", p.Weaker}, {"share", p.StrongerWins.Share()}});
    nlohmann::json stories = nlohmann::json::array();
    for (const Story& story : Stories(t, matrix)) {
        nlohmann::json steps = nlohmann::json::array();
        for (const StoryStep& step : story.Steps)
            steps.push_back({{"opponent", step.Opponent},
                             {"name", NameOf(step.Opponent)},
                             {"wins", step.Players.Wins},
                             {"fights", step.Players.Fights},
                             {"win_rate", step.Players.Share()}});
        // Players is the id list the side's rates were summed over, which is every machine when
        // the faction had none.
        stories.push_back({{"side", story.Side}, {"players", story.Players}, {"steps", std::move(steps)}});
    }
    return {{"seed", t.Seed},
            {"one_sided_pairs", std::move(oneSided)},
            {"story_ladders", std::move(stories)},
            {"against_standing", std::move(standing)},
            {"fights_per_pair", t.FightsPerPair},
            {"frames_cap", t.FramesCap},
            {"machines", std::move(machines)},
            {"matrix", std::move(rows)},
            {"weapons", std::move(weapons)},
            {"mean_frames", MeanFrames(t)},
            {"double_knock_outs", Count(t, 0)},
            {"draws_by_cap", Count(t, kDrawByCap)},
            {"fights", std::move(fights)}};
}

void DrawHeatMap(const Tournament& t, TCanvas& c) {
    // Cell pitch, the label band left of and above the grid, and the title's height. Example: 10
    // machines give a canvas 130 + 480 + 10 = 620 wide and 40 + 130 + 480 + 10 = 660 high.
    constexpr int kCell = 48, kLabels = 130, kTop = 40;
    const int n = int(t.Machines.size());
    c.Resize(kLabels + n * kCell + 10, kTop + kLabels + n * kCell + 10);
    c.Brush.Color = clWhite;
    // The whole canvas starts white, so gaps between cells and labels show white.
    c.FillRect({0, 0, c.Width(), c.Height()});
    c.Font.Charset = ANSI_CHARSET;
    c.Font.Style = 0;
    c.Font.Color = clBlack;
    c.Font.Height = 16;
    c.TextOut(10, 10, "row's machine on seat 1 wins against column's, % of fights");

    const auto matrix = Matrix(t);
    c.Font.Height = 13;
    for (int a = 0; a < n; ++a) {
        const std::string name = NameOf(t.Machines[a]);
        c.Brush.Color = clWhite;
        // Row labels are centred in the cell height: half the cell less about half the 13-pixel
        // font.
        c.TextOut(6, kTop + kLabels + a * kCell + kCell / 2 - 7, name.c_str());
        // Column names stacked letter by letter would be hard to read; the first
        // eleven letters fit their column's label slot.
        c.TextOut(kLabels + a * kCell + 2, kTop + kLabels - 18 - (a % 6) * 16, name.substr(0, 11).c_str());
        for (int b = 0; b < n; ++b) {
            // Red for the row's losses, white at an even match, blue for its wins.
            const double share = matrix[a][b].Share();
            // Distance from an even match, scaled to 0..255: share 0.75 gives round(127.5) = 128,
            // a light blue of 127, 127, 255; share 0 gives 255, pure red.
            const int away = int(std::lround(std::fabs(share - 0.5) * 2 * 255));
            const TColor colour =
                share >= 0.5 ? RGBColor(255 - away, 255 - away, 255) : RGBColor(255, 255 - away, 255 - away);
            const int x = kLabels + b * kCell, y = kTop + kLabels + a * kCell;
            c.Brush.Color = colour;
            // The fill is one pixel short of the cell pitch so neighbouring cells stay apart.
            c.FillRect({x, y, x + kCell - 1, y + kCell - 1});
            // White text once away passes 160, about shares above 0.81 or below 0.19, where the
            // fill is dark.
            c.Font.Color = away > 160 ? clWhite : clBlack;
            c.TextOut(x + 12, y + kCell / 2 - 7, Percent(share).c_str());
            // Back to black so the next row's labels are not drawn white.
            c.Font.Color = clBlack;
        }
    }
}
