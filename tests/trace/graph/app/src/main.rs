//! An application that uses the wrapper's macros and does not depend on
//! vorn; another library of its graph turns the trace on.

vorn_graph_wrap::on_start!(announce, {
    println!("app: start-up");
});

vorn_graph_wrap::on_start_ranked!(ranked, {
    println!("app: ranked start-up");
});

vorn_graph_wrap::on_exit!(farewell, {
    println!("app: exit");
});

vorn_graph_wrap::setting!(LIMIT: u32 = vorn_graph_tracer::answer() + 22);

fn main() {
    println!("app: main, LIMIT {}", *LIMIT);
}
