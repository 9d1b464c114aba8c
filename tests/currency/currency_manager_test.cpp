#include "currency/currency_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <limits>
#include <thread>

#include "currency/support.h"

namespace moniva {
namespace {

using namespace std::chrono_literals;

const std::string kFirst = "https://first.test/v4/latest/USD";
const std::string kSecond = "https://second.test/v1/latest?base=USD";
constexpr const char* kFirstReply = R"({"rates":{"USD":1,"EUR":0.9,"JPY":150}})";
constexpr const char* kSecondReply = R"({"rates":{"EUR":0.92,"CHF":0.88}})";

/// A machine with two services of which a test says what they answer.
class CurrencyManagerTest : public testing::Test {
 protected:
  CurrencyManagerTest() {
    auto scripted = std::make_unique<ScriptedHttp>();
    http = scripted.get();
    machine.platform.http = std::move(scripted);
    // One of them as people write addresses.
    set(RateServices::kPrimaryKey, "https://first.test/");
    set(RateServices::kSecondaryKey, "https://second.test/v1");
    posted = machine.platform.notifications.observe(notification::kExchangeRateRefreshFinished, [this] {
      EXPECT_TRUE(machine.platform.mainQueue.isMainThread());
      ++finished;
    });
  }

  void set(std::string_view key, std::string_view value) {
    machine.platform.userDefaults->setString(value, key);
  }
  void answer(const char* first, const char* second) {
    const std::scoped_lock lock(http->mutex);
    http->bodies.clear();
    if (first != nullptr) http->bodies[kFirst] = first;
    if (second != nullptr) http->bodies[kSecond] = second;
  }
  bool ended(CurrencyManager& manager) { return manager.waitForRefresh(10s); }

  Machine machine;
  ScriptedHttp* http = nullptr;
  int finished = 0;
  NotificationCenter::Token posted;
};

TEST_F(CurrencyManagerTest, firstStartFetchesAndKeepsWhatBothHave) {
  answer(kFirstReply, kSecondReply);
  CurrencyManager manager(machine.platform);
  EXPECT_TRUE(manager.isRefreshing());
  EXPECT_EQ(manager.lastRefresh(), machine.platform.now());
  manager.forceRefresh();
  ASSERT_TRUE(ended(manager));
  std::ranges::sort(http->asked);
  EXPECT_EQ(http->asked, (std::vector{kFirst, kSecond})) << "each once, though asked for again meanwhile";
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(manager.exchangeRates(),
            (RateTable{{"CHF", 0.88F}, {"EUR", 0.92F}, {"JPY", 150.0F}, {"USD", 1.0F}}));

  CurrencyManager second(machine.platform);
  EXPECT_FALSE(second.isRefreshing());
  EXPECT_EQ(second.exchangeRates(), manager.exchangeRates());
  EXPECT_EQ(second.lastRefresh(), manager.lastRefresh());
}

TEST_F(CurrencyManagerTest, tellsTheLogOfEveryReply) {
  CurrencyManager manager(machine.platform, FirstFetch::whenAsked);
  EXPECT_TRUE(!manager.isRefreshing() && http->asked.empty()) << "a table that is loaded needs no network";
  const struct {
    const char* body;
    std::size_t codes;
    std::string logged;
    const char* why;
  } cases[] = {
      {kFirstReply, 3, "==get currency rate Succesful rateJson:3 url:" + kFirst + "\n", "good"},
      {" ", 0, "==get currency rate: first.test: there is nothing in it\n", "blank"},
      {"<html>", 0,
       "==get currency rate ERROR rateJson:<html> url:" + kFirst +
           "\n==get currency rate: first.test: it is no JSON text\n",
       "broken"},
  };
  for (const auto& c : cases) {
    const auto begin = machine.logged().size();
    answer(c.body, nullptr);
    EXPECT_EQ(manager.refreshExchangeRatesOn(kFirst).value_or(RateTable()).size(), c.codes) << c.why;
    EXPECT_EQ(machine.logged().substr(begin), c.logged) << c.why;
  }
}

TEST_F(CurrencyManagerTest, whoWaitsNoLongerTakesWhatCame) {
  answer(kFirstReply, kSecondReply);
  std::promise<void> opened;
  const auto gate = opened.get_future().share();
  http->before = [gate](const std::string& url) {
    if (url == kFirst) gate.wait();
  };
  CurrencyManager manager(machine.platform);
  // The second answers while the first is still waited for.
  while (!manager.takeWhatCame()) std::this_thread::yield();
  EXPECT_EQ(manager.exchangeRates(), (RateTable{{"CHF", 0.88F}, {"EUR", 0.92F}, {"USD", 1.0F}}));
  EXPECT_TRUE(manager.isRefreshing() && !manager.isAwaited());
  opened.set_value();
  ASSERT_TRUE(ended(manager));
  EXPECT_EQ(manager.exchangeRates(),
            (RateTable{{"CHF", 0.88F}, {"EUR", 0.92F}, {"JPY", 150.0F}, {"USD", 1.0F}}));
  EXPECT_EQ(finished, 2);
}

TEST_F(CurrencyManagerTest, dropsWhatComesAfterAnotherTable) {
  answer(kFirstReply, kSecondReply);
  std::promise<void> opened;
  http->before = [gate = opened.get_future().share()](const std::string&) { gate.wait(); };
  CurrencyManager manager(machine.platform);
  manager.finishRefreshWithExchangeRates({{"GBP", 0.8F}}, "/rates.json");
  opened.set_value();
  ASSERT_TRUE(ended(manager));
  EXPECT_EQ(manager.exchangeRates(), (RateTable{{"GBP", 0.8F}, {"USD", 1.0F}}));
  EXPECT_EQ(manager.file(), "/rates.json");
  manager.forceRefresh();
  ASSERT_TRUE(ended(manager));
  EXPECT_EQ(manager.exchangeRates().size(), 4U);
  EXPECT_EQ(manager.file(), "") << "at the same moment, but fetched";
}

TEST_F(CurrencyManagerTest, isOneForAFrontEndThatSharesIt) {
  static Machine lasting;
  lasting.platform.userDefaults->setString("", RateServices::kPrimaryKey);
  lasting.platform.userDefaults->setString("", RateServices::kSecondaryKey);
  CurrencyManager* const shared = CurrencyManager::sharedManager(&lasting.platform);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(CurrencyManager::sharedManager(), shared);
  EXPECT_EQ(CurrencyManager::sharedManager(&machine.platform), shared) << "the first platform counts";
}

TEST_F(CurrencyManagerTest, oneOrBothMayFail) {
  const RateTable old{{"GBP", 0.8F}, {"USD", 1.0F}};
  const struct {
    const char* first;
    const char* second;
    RateTable table;
    const char* failure;  ///< a part of it
    const char* part;     ///< why one of two failed
    const char* why;
  } cases[] = {
      {kFirstReply,
       nullptr,
       {{"EUR", 0.9F}, {"JPY", 150.0F}, {"USD", 1.0F}},
       "",
       "no answer of https://second.test/v1/latest?base=USD",
       "the first alone"},
      {nullptr,
       kSecondReply,
       {{"CHF", 0.88F}, {"EUR", 0.92F}, {"USD", 1.0F}},
       "",
       "no answer of https://first.test/v4/latest/USD",
       "the second alone"},
      {nullptr, nullptr, old, "no answer of https://first.test/v4/latest/USD; no answer of https://second",
       "", "no network"},
      {"<html>", R"({"rates":{"EUR":0}})", old, "first.test: it is no JSON text; second.test: the rate of",
       "", "replies that are none"},
      {" ", "", old, "first.test: there is nothing in it; second.test: there is nothing in it", "",
       "blank replies"},
  };
  for (const auto& c : cases) {
    answer(nullptr, R"({"rates":{"GBP":0.8}})");
    CurrencyManager manager(machine.platform);
    manager.forceRefresh();
    ASSERT_TRUE(ended(manager));
    const Date before = manager.lastRefresh();
    EXPECT_EQ(manager.exchangeRates(), old);
    finished = 0;
    machine.pass(10);
    answer(c.first, c.second);
    manager.forceRefresh();
    ASSERT_TRUE(ended(manager));
    EXPECT_EQ(manager.exchangeRates(), c.table) << c.why;
    const bool isNew = *c.failure == '\0';
    EXPECT_EQ(manager.lastRefresh(), isNew ? machine.platform.now() : before) << c.why;
    EXPECT_EQ(finished, isNew ? 1 : 0) << c.why;
    const auto& failure = manager.refreshFailure();
    EXPECT_EQ(failure.has_value(), !isNew) << c.why;
    const std::string said = failure ? failure->why : "";
    EXPECT_NE(said.find(c.failure), std::string::npos) << c.why << ": " << said;
    const auto& part = manager.partFailure();
    EXPECT_EQ(part ? part->why : "", c.part) << c.why;
  }
}

TEST_F(CurrencyManagerTest, refreshesAfterTwelveHoursAndWhenTheClockWentBack) {
  const struct {
    double passed;
    bool asks;
    const char* why;
  } cases[] = {
      {43'200, false, "twelve hours to the second"},
      {43'201, true, "more"},
      {-10, true, "the table is of a time to come"},
  };
  for (const auto& c : cases) {
    answer(kFirstReply, nullptr);
    CurrencyManager manager(machine.platform);
    manager.forceRefresh();
    ASSERT_TRUE(ended(manager));
    machine.pass(c.passed);
    manager.refreshIfNeeded();
    EXPECT_EQ(manager.isRefreshing(), c.asks) << c.why;
    ASSERT_TRUE(ended(manager));
    EXPECT_FALSE(manager.isOld(manager.lastRefresh().plusSeconds(30 * 86'400.0))) << c.why;
  }
  answer(nullptr, nullptr);
  CurrencyManager manager(machine.platform);
  machine.pass(30 * 86'400.0 + 1);
  EXPECT_TRUE(manager.isOld(machine.platform.now()));
  EXPECT_TRUE(manager.isOld(manager.lastRefresh().plusSeconds(-2 * 86'400.0)))
      << "taken while a clock was wrong";
  for (int time = 1; time <= 2; ++time) {
    manager.refreshIfNeeded();
    EXPECT_TRUE(manager.isRefreshing()) << "a refresh that failed is tried again";
    ASSERT_TRUE(ended(manager));
  }
  EXPECT_EQ(manager.exchangeRateFromCurrency("USD", "JPY"), 150.0F) << "old rates are used";
}

TEST_F(CurrencyManagerTest, takesWhatIsKeptOnlyWhereItIsSound) {
  const double now = machine.platform.now().secondsSince1970;
  const struct {
    boost::json::value rates;
    boost::json::value date;
    std::size_t codes;
    double refreshed;
    bool asks;
    const char* why;
  } cases[] = {
      {{{"EUR", 0.9}}, now - 5, 2, now - 5, false, "sound"},
      {{{"EUR", -0.9}}, now - 5, 0, now - 5, true, "damaged rates"},
      {"none", "never", 0, now, true, "neither a table nor a date"},
      {{{"EUR", 0.9}}, nullptr, 2, now, true, "of an age nobody knows"},
  };
  answer(kFirstReply, kSecondReply);
  for (const auto& c : cases) {
    machine.platform.userDefaults->setObject(c.rates, "CurrencyManagerExchangeRates");
    machine.platform.userDefaults->setObject(c.date, "CurrencyManagerLastRefresh");
    CurrencyManager manager(machine.platform);
    EXPECT_EQ(manager.exchangeRates().size(), c.codes) << c.why;
    EXPECT_EQ(manager.lastRefresh(), Date{c.refreshed}) << c.why;
    EXPECT_EQ(manager.isRefreshing(), c.asks) << c.why;
  }
  // The managers above ended with their answers still on their way here.
  machine.platform.mainQueue.runPending();
  EXPECT_EQ(finished, 0);
}

TEST_F(CurrencyManagerTest, withoutServicesSaysSoAndAsksNobody) {
  set(RateServices::kPrimaryKey, "");
  set(RateServices::kSecondaryKey, "");
  CurrencyManager manager(machine.platform);
  EXPECT_TRUE(!manager.isRefreshing() && ended(manager));
  EXPECT_NE(manager.refreshFailure().value().why.find("no service is set"), std::string::npos);
  EXPECT_FALSE(CurrencyManager::exchangeRateFromCurrency(machine.platform, "EUR", "JPY"));
  EXPECT_TRUE(http->asked.empty());
}

TEST_F(CurrencyManagerTest, convertsInSinglePrecision) {
  CurrencyManager manager(machine.platform);
  ASSERT_TRUE(ended(manager));
  manager.finishRefreshWithExchangeRates({{"EUR", 0.92F}, {"JPY", 151.3F}, {"BIG", 3e38F}, {"LOW", 1e-30F}});
  const struct {
    const char* from;
    const char* to;
    float rate;
    bool known;
    const char* why;
  } cases[] = {
      {"EUR", "EUR", 1.0F, true, "the same"},
      {"QQQ", "QQQ", 1.0F, true, "the same, whatever it is"},
      {"USD", "EUR", 0.92F, true, "from the base"},
      {"EUR", "USD", 1.0F / 0.92F, true, "to the base, which no service has to name"},
      {"EUR", "JPY", 151.3F / 0.92F, true, "by the base"},
      {"QQQ", "EUR", 1.0F, false, "unknown"},
      {"EUR", "QQQ", 1.0F, false, "unknown the other way"},
      {"LOW", "BIG", 1.0F, false, "more than single precision holds"},
      {"BIG", "LOW", 1.0F, false, "less than single precision holds"},
  };
  for (int again = 0; again < 2; ++again) {
    for (const auto& c : cases) {
      EXPECT_EQ(manager.exchangeRateFromCurrency(c.from, c.to), c.rate) << c.why;
      EXPECT_EQ(manager.knowsRate(c.from, c.to), c.known) << c.why;
    }
  }
  manager.finishRefreshWithExchangeRates({{"EUR", 0.5F}});
  EXPECT_EQ(manager.exchangeRateFromCurrency("EUR", "USD"), 2.0F) << "pairs kept are those of the old table";
  EXPECT_EQ(manager.currencySymbolDict().at("EUR"), "€");
}

TEST_F(CurrencyManagerTest, asksForOnePairDirectly) {
  http->bodies["https://first.test/v4/latest/EUR"] = R"({"rates":{"EUR":1,"JPY":160.5,"GBP":"?"}})";
  const auto direct = [&](const char* from, const char* to) {
    return CurrencyManager::exchangeRateFromCurrency(machine.platform, from, to);
  };
  EXPECT_EQ(direct("EUR", "JPY").value(), 160.5F);
  EXPECT_EQ(direct("CHF", "CHF").value(), 1.0F);
  for (const char* to : {"GBP", "CHF", "eur", "../x"}) EXPECT_FALSE(direct("EUR", to)) << to;
  EXPECT_FALSE(direct("EUR/../..", "JPY"));
  EXPECT_EQ(http->asked.size(), 3U) << "what is no code is asked of nobody";
}

TEST(Converted, roundsHalvesAwayFromZeroAsShown) {
  const struct {
    double amount;
    double rate;
    int digits;
    double result;
    const char* why;
  } cases[] = {
      {20, decimalOf(0.92F), 2, 18.4, "the rate as shown"},
      {2.35, 0.9, 2, 2.12, "2.115, of which binary fractions make a little less"},
      {-2.35, 0.9, 2, -2.12, "away from zero below it too"},
      {1, 151.5, 0, 152, "a currency without decimals"},
      {1.5, 0.3071, 3, 0.461, "one with three"},
      {1e15, 3, 2, 3e15, "more than cents can be told of"},
      {0, 0.92, 2, 0, "nothing"},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(converted(c.amount, c.rate, c.digits), c.result) << c.why;
  EXPECT_TRUE(std::isinf(converted(std::numeric_limits<double>::max(), 2, 2)));
  EXPECT_EQ(converted(1e308, 1, 2), 1e308);
}

TEST(RateServices, refusesAddressesThatAreNotSafe) {
  const struct {
    const char* address;
    bool good;
    const char* why;
  } cases[] = {
      {"", true, "not to be asked"},
      {"https://rates.example.org/v1/", true, "the usual"},
      {"http://127.0.0.1:8080", true, "this machine"},
      {"HTTP://LocalHost:8080", true, "its name, in capitals"},
      {"https://rates.example.org:65535", true, "the last port"},
      {"https://rates.example.org:65536", false, "none after it"},
      {"https://rates.example.org:80a", false, "no number"},
      {"http://[::1]:80/x", true, "this machine in the newer way"},
      {"http://rates.example.org", false, "readable by everybody between"},
      {"http://127.0.0.1.example.org", false, "only looks like this machine"},
      {"file:///etc/passwd", false, "a file"},
      {"https://", false, "no host"},
      {"https://me:secret@example.org", false, "a user"},
      {"https://example.org/?key=", false, "a query already"},
      {"https://example.org/a b", false, "a blank"},
      {"rates.example.org", false, "no scheme"},
  };
  for (const auto& c : cases) EXPECT_EQ(RateServices::check(c.address).has_value(), c.good) << c.why;
}

}  // namespace
}  // namespace moniva
