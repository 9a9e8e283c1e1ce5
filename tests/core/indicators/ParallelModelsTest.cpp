/*
 * Checks that the WP6, WP7, WP8 and WP10 models give identical results whether 48 pairs run one
 * after another on a single set of models or are spread over four threads. In the parallel run,
 * each thread has its own model instances, and all threads share one prepared context. The serial
 * rows are the reference, and each parallel row is written into its own slot. The test then drives
 * WP6 and WP10 through their interface types. It checks that this matches the serial WP6 value and
 * that WP10 hands back a message list.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/framework/AspectIntf.h"
#include "core/indicators/WP10_Model.h"
#include "core/indicators/WP6_Model.h"
#include "core/indicators/WP7_Model.h"
#include "core/indicators/WP8_Model.h"
#include "support/TestSupport.h"
#include "ModelFixtures.h"

namespace mivo {
namespace {

using namespace mivo::test;

/// One worker's models, as the calculator gives each thread its own.
struct Models {
    // All four models take the same const context, so the only state a thread owns is each model's
    // own results.
    explicit Models(const std::shared_ptr<const TModelRunContext>& c) : wp6(c), wp7(c), wp8(c), wp10(c) {}
    // Runs the models in a fixed order and joins their result values in that order, so rows from
    // two runs compare element by element.
    std::vector<double> Run(const TModelPair& pair) {
        std::vector<double> row;
        wp6.Execute(pair);
        wp7.Execute(pair);
        wp8.Execute(pair);
        // WP10 returns its message list through this out-parameter, and the row does not use it.
        const TMessageList* messages = nullptr;
        wp10.Execute(pair, messages);
        for (const TSimpleModel* m : std::initializer_list<const TSimpleModel*>{&wp6, &wp7, &wp8, &wp10}) {
            row.insert(row.end(), m->ResultValues().begin(), m->ResultValues().end());
        }
        return row;
    }
    TWP6_Model wp6;
    TWP7_Model wp7;
    TWP8_Model wp8;
    TWP10_Model wp10;
};

TEST(ParallelModels, PairsOnSeveralThreadsGiveTheSerialResults) {
    // Installed before any model is built and cleared at the end of the test, so later tests do
    // not see this manager.
    SetDebugManager(std::make_unique<TDebugManager>(TDebugSettings{}));  // nothing traced
    FakeModelSource source;
    SetDefaultParameters(source);
    source.parameters["TIME_LAG_d"] = 2;
    source.parameters["MAXIMUM_EXPOSURE_TIME_d"] = 30;
    source.parameters["T_NOEC_DAPHNIA_d"] = 21;
    source.parameters["T_NOEC_FISH_d"] = 28;
    source.parameters["STANDARD_WATER_DEPTH_m"] = 0.3;
    source.parameters["MOLAR_ENTH_TRANS"] = 65400;
    source.poem.push_back(std::make_shared<TPOEMrecord>("GS", "EC", 0.01, 0.5, 0.02, 1.0, 2.0));
    auto compound = MakeCompound();
    compound->SetPvap_mPa(0.5);
    auto crop = MakeCrop({std::make_shared<TCropDays>("1", "north", 100, 150, 200)});
    std::vector<TModelPair> pairs;
    std::vector<Ref<ICompoundApplication>> applications;  // the pairs point to them
    std::vector<Ref<IGridCell>> cells;
    // Cells get different monthly temperatures, and records cycle through 1 to 3 events and 12
    // months, so the 48 rows are not all alike.
    for (int i = 0; i < 48; ++i) {
        auto cell = MakeCell("c" + std::to_string(i));
        for (int m = 1; m <= 12; ++m)
            cell->SetTempMonth(m, 2.0 + m + i % 5);
        auto application = MakeApplication(MakeRecord("GS", 1 + i % 3, 7, 1 + i % 12, 10), crop, compound);
        pairs.push_back({application.get(), crop.get(), compound.get(), cell.get(), 1.0 + i});
        applications.push_back(application);
        cells.push_back(cell);
    }
    // Prepared once, after every parameter is set, and shared by both passes.
    auto context = TModelRunContext::Prepare(source, {compound}, {crop}, {});

    std::vector<std::vector<double>> serial;
    Models one(context);
    for (const auto& pair : pairs)
        serial.push_back(one.Run(pair));

    // Sized up front so the vector never reallocates and each thread assigns only to its own
    // indices.
    std::vector<std::vector<double>> parallel(pairs.size());
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&, t] {
            Models own(context);
            // Thread t takes pairs t, t+4, t+8 and so on, so each of the 4 threads runs 12 of the
            // 48 pairs.
            for (size_t i = t; i < pairs.size(); i += 4)
                parallel[i] = own.Run(pairs[i]);
        });
    }
    for (auto& w : workers)
        w.join();
    for (size_t i = 0; i < pairs.size(); ++i) {
        // Stops on a wrong row length before comparing contents; 68 is the combined count of the
        // four models' values.
        ASSERT_EQ(parallel[i].size(), 68u);
        EXPECT_EQ(parallel[i], serial[i]) << "pair " << i;
    }

    // The calculator holds the models by their contracts.
    Ref<IWP6> wp6 = std::make_shared<TWP6_Model>(context);
    Ref<IWP10> wp10 = std::make_shared<TWP10_Model>(context);
    // Same inputs as pairs[0], and WP6 leads each row with its 17 values, so result 16 must equal
    // serial[0][16].
    wp6->Execute(applications[0], crop, compound, cells[0]);
    EXPECT_EQ(wp6->GetResults().size(), 17u);
    EXPECT_EQ(wp6->GetResults()[16]->GetValue(), serial[0][16]);
    const TMessageList* messages = nullptr;
    wp10->Execute(applications[0], crop, compound, cells[0], messages);
    EXPECT_NE(messages, nullptr);
    ASSERT_TRUE(Supports<IDescriptive>(wp10));
    // Removes the manager installed at the start of the test.
    SetDebugManager(nullptr);
}

}  // namespace
}  // namespace mivo
